/*
 * Builds the store-setup step for a world that must find its store held by another program. The
 * returned step first writes an earlier run's settings and data, then takes the store lock so that
 * reads are held too.
 */
#include "StoreHeldForReads.h"

std::function<void(const QString&)> heldForReadsAfter(std::optional<HeldLock>& other,
                                                      const std::function<void(AppConfig&)>& edit,
                                                      const std::function<void(Database&)>& more,
                                                      const QDateTime& earlierRun)
{
    // other is captured by reference, so the optional must outlive the returned function; edit,
    // more and earlierRun are copied.
    return [&other, edit, more, earlierRun](const QString& directory) {
        {
            // The inner block closes the earlier connection before the lock is taken, because the
            // lock cannot be held while another connection shares the write-ahead log.
            ManualClock clock(earlierRun);
            Database earlier(directory, clock);
            const AppConfig stored = earlier.loadConfig().value();
            AppConfig config = stored;
            edit(config);
            earlier.saveConfig(stored, config);
            earlier.setOnboardingCompleted(true);
            // more is optional; an empty function skips the extra writes.
            if (more)
                more(earlier);
        }
        other.emplace(directory + QStringLiteral("/data.db"), HeldLock::Mode::readsToo);
    };
}
