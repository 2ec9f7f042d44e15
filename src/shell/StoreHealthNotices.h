#pragma once

class Database;
class DesktopNotifier;

// Tells the user, by desktop notice, what the store cannot put right by itself: a damaged
// store that was set aside at start (and where it now lies), and check-ins or sessions
// that cannot be saved (once, until a write goes in again).
class StoreHealthNotices final {
public:
    // Watches the store's writes from now on; both must outlive this object.
    StoreHealthNotices(Database& database, DesktopNotifier& notifier);
    ~StoreHealthNotices();

    StoreHealthNotices(const StoreHealthNotices&) = delete;
    StoreHealthNotices& operator=(const StoreHealthNotices&) = delete;

    // The notice about a store set aside when this run opened it; nothing when it was sound.
    void reportStartup();

private:
    void reportWriteFailure();

    Database& m_database;
    DesktopNotifier& m_notifier;
};
