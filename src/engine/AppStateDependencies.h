#pragma once

#include "model/BuildInfo.h"

class AppearanceApplier;
class BreakOverlay;
class CelebrationPresenter;
class Clock;
class Database;
class DevHookBus;
class HolidaySyncSource;
class IdleTimeSource;
class PreBreakNotifier;
class Probe;
class QuickConfirmHotKey;
class RandomSource;
class SessionEvents;
class SoundPlayer;
class UserDefaults;

// Everything AppState talks to, handed in by whoever builds it (the application in
// production, a test world in tests). Every referenced object must outlive the state.
// The pointers may be null: no developer hooks, no holiday download, no appearance to
// apply, and the process-wide trace log.
struct AppStateDependencies {
    Clock& clock;
    RandomSource& random;
    BuildInfo build;
    Database& db;
    BreakOverlay& overlay;
    CelebrationPresenter& celebration;
    IdleTimeSource& idleTime;
    SessionEvents& sessionEvents;
    PreBreakNotifier& preBreakNotifier;
    QuickConfirmHotKey& quickConfirmHotKey;
    SoundPlayer& sound;
    UserDefaults& userDefaults;
    DevHookBus* devHooks = nullptr;
    HolidaySyncSource* holidaySync = nullptr;
    AppearanceApplier* appearance = nullptr;
    Probe* probe = nullptr;
};
