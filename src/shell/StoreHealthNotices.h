#pragma once

#include "store/Database.h"

#include <optional>

class DesktopNotifier;

// Tells the user, by desktop notice, what the store cannot put right by itself: a damaged
// store that was set aside at start (and where it now lies), every change of the store's
// state (held by another program, for writes or for reads too; unwritable; writable
// again), kept writes that could not be saved once the lock went, and what stayed unsaved
// when the program ended. Unsaved work is named in the user's terms: check-ins, work
// sessions, settings, the countdown. The release of a store held for reads too is said
// once the program has read the settings it kept, so in the user's own language.
class StoreHealthNotices final {
public:
    // Watches the store from now on; both must outlive this object.
    StoreHealthNotices(Database& database, DesktopNotifier& notifier);
    ~StoreHealthNotices();

    StoreHealthNotices(const StoreHealthNotices&) = delete;
    StoreHealthNotices& operator=(const StoreHealthNotices&) = delete;

    // The notice about a store set aside when this run opened it; nothing when it was sound.
    void reportStartup();

    // The program has read what a store held for reads kept from it, and put it in force:
    // what the store's release had to say is said now, in the language read.
    void settingsRead();

    // "2 check-ins, 1 work session and the change to your settings", in the interface language.
    static QString describe(const Database::UnsavedWork& work);

private:
    // A change of the state, as said once the settings are in force.
    struct StateChange {
        Database::StoreState state;
        Database::StoreState previous;
        Database::UnsavedWork lost;
    };

    void reportState(Database::StoreState state, const Database::UnsavedWork& lost);
    void sayState(const StateChange& change);
    void sayWaitingChange();
    void reportUnwrittenAtQuit(const Database::UnsavedWork& unwritten);

    Database& m_database;
    DesktopNotifier& m_notifier;
    Database::StoreState m_previous = Database::StoreState::writable;
    // Whether the store was last told held for reads too.
    bool m_unreadable = false;
    // The release of a store held for reads too, waiting for the settings it kept.
    std::optional<StateChange> m_waitingChange;
};
