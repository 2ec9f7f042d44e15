#pragma once

class Database;
class DesktopNotifier;

// Tells the user, by desktop notice, what the store cannot put right by itself: a damaged
// store that was set aside at start (and where it now lies), writes that cannot be saved
// or are kept while another program holds the store (once, until a write goes in again),
// and kept writes still unwritten when the program ends.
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
    void reportUnwrittenAtQuit(int writes);

    Database& m_database;
    DesktopNotifier& m_notifier;
};
