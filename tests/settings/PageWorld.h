#pragma once

#include "../engine/support/EngineWorld.h"
#include "settings/SettingsServices.h"
#include "widgets/Motion.h"
#include "widgets/fake/ScriptedDialogs.h"

#include <QSignalSpy>

#include <chrono>
#include <functional>

// A running state on a clean store, with the services a settings page takes: the
// scripted holiday download, the recording notifier and dialogs the test answers. Texts start in English;
// changes show at once, without their animations.
struct PageWorld {
    explicit PageWorld(const std::function<void(AppConfig&)>& stored = {})
    {
        Motion::setDesktopAnimationsEnabled(false);
        if (stored)
            world.configure(stored);
        world.launch();
        L::lang = AppLanguage::en;
        services.state = &world.state();
        services.holidaySync = &world.holidays;
        services.notifier = &world.notifier;
        services.dialogs = &dialogs;
        // Let the start-up's own writes pass before a test starts counting.
        settle();
    }

    AppState& state() { return world.state(); }
    const AppConfig& config() { return world.state().config(); }
    // Past the auto-save and whatever it schedules.
    void settle() { world.advance(std::chrono::seconds(2)); }

    EngineWorld world;
    ScriptedDialogs dialogs;
    SettingsServices services{world.clock};
};
