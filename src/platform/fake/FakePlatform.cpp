/*
 * Fills a PlatformServices bundle with fresh fakes, one for each service set here, so the program
 * runs with no desktop connection. Each fake starts in its default state: idle times unknown, no
 * tray host, login item not registered, empty user defaults, nothing recorded. Every create() call
 * makes new objects, so tests never share recorded calls or settings.
 */
#include "platform/fake/FakePlatform.h"

#include "platform/fake/FakeDesktopLook.h"
#include "platform/fake/FakeDesktopNotifier.h"
#include "platform/fake/FakeDesktopPointer.h"
#include "platform/fake/FakeDevHookBus.h"
#include "platform/fake/FakeIdleTimeSource.h"
#include "platform/fake/FakeLoginItem.h"
#include "platform/fake/FakePreBreakNotifier.h"
#include "platform/fake/FakeQuickConfirmHotKey.h"
#include "platform/fake/FakeRunningInstance.h"
#include "platform/fake/FakeSessionEvents.h"
#include "platform/fake/FakeSoundPlayer.h"
#include "platform/fake/FakeTrayHost.h"
#include "platform/fake/FakeUserDefaults.h"

PlatformServices FakePlatform::create()
{
    PlatformServices services;
    services.idleTime = std::make_unique<FakeIdleTimeSource>();
    services.sessionEvents = std::make_unique<FakeSessionEvents>();
    services.preBreakNotifier = std::make_unique<FakePreBreakNotifier>();
    services.desktopNotifier = std::make_unique<FakeDesktopNotifier>();
    services.desktopLook = std::make_unique<FakeDesktopLook>();
    services.trayHost = std::make_unique<FakeTrayHost>();
    services.desktopPointer = std::make_unique<FakeDesktopPointer>();
    services.runningInstance = std::make_unique<FakeRunningInstance>();
    services.quickConfirmHotKey = std::make_unique<FakeQuickConfirmHotKey>();
    services.soundPlayer = std::make_unique<FakeSoundPlayer>();
    services.loginItem = std::make_unique<FakeLoginItem>();
    services.userDefaults = std::make_unique<FakeUserDefaults>();
    // Default-constructed, hence installed and delivering what a test posts.
    services.devHookBus = std::make_unique<FakeDevHookBus>();
    return services;
}
