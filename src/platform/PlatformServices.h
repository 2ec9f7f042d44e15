#pragma once

#include "platform/DesktopLook.h"
#include "platform/DesktopNotifier.h"
#include "platform/DesktopPointer.h"
#include "platform/DevHookBus.h"
#include "platform/IdleTimeSource.h"
#include "platform/LoginItem.h"
#include "platform/PreBreakNotifier.h"
#include "platform/QuickConfirmHotKey.h"
#include "platform/RunningInstance.h"
#include "platform/SessionEvents.h"
#include "platform/SoundPlayer.h"
#include "platform/TrayHost.h"
#include "platform/UserDefaults.h"

#include <memory>

// Everything the application asks of the operating system, as one bundle that the
// program's start-up fills with the real services and tests fill with fakes.
struct PlatformServices {
    std::unique_ptr<IdleTimeSource> idleTime;
    std::unique_ptr<SessionEvents> sessionEvents;
    std::unique_ptr<PreBreakNotifier> preBreakNotifier;
    std::unique_ptr<DesktopNotifier> desktopNotifier;
    std::unique_ptr<DesktopLook> desktopLook;
    std::unique_ptr<TrayHost> trayHost;
    std::unique_ptr<DesktopPointer> desktopPointer;
    // Where a later start of the program reaches this copy.
    std::unique_ptr<RunningInstance> runningInstance;
    std::unique_ptr<QuickConfirmHotKey> quickConfirmHotKey;
    std::unique_ptr<SoundPlayer> soundPlayer;
    std::unique_ptr<LoginItem> loginItem;
    std::unique_ptr<UserDefaults> userDefaults;
    std::unique_ptr<DevHookBus> devHookBus;
};
