/*
 * Tells the user, through desktop notices, what happens to the data store: a damaged file at
 * start-up, a file held by another program or not writable, its recovery, and work lost at quit.
 * The constructor hooks two handlers into the Database, and the destructor removes them. A state
 * change arriving just as a hold ends while the store was unreadable is parked in m_waitingChange
 * until settingsRead(), so that it is told in the language of the settings just read. Every other
 * report first says any parked change, keeping the notices in the order the changes happened.
 */
#include "shell/StoreHealthNotices.h"

#include "model/L.h"
#include "platform/DesktopNotifier.h"

#include <QDebug>
#include <QDir>

namespace {

QString notSavedTitle()
{
    return L::pick(QStringLiteral("有改动未能保存"), QStringLiteral("Some changes were not saved"));
}

// Whether one thing alone is named: one check-in, one work session, the change to the
// settings or the countdown.
bool isOneThing(const Database::UnsavedWork& work)
{
    // One item in all gives the singular sentence: for example one check-in alone, or the
    // countdown alone; two check-ins or one check-in with the settings give the plural.
    return work.checkIns + work.sessions + (work.settings ? 1 : 0) + (work.countdown ? 1 : 0) == 1;
}

} // namespace

StoreHealthNotices::StoreHealthNotices(Database& database, DesktopNotifier& notifier)
    : m_database(database), m_notifier(notifier)
{
    // The handlers capture this, which is why the destructor must remove them.
    m_database.setStoreStateHandler(
        [this](Database::StoreState state, const Database::UnsavedWork& lost) { reportState(state, lost); });
    m_database.setUnwrittenAtQuitHandler(
        [this](const Database::UnsavedWork& unwritten) { reportUnwrittenAtQuit(unwritten); });
}

StoreHealthNotices::~StoreHealthNotices()
{
    // Empty handlers leave the database no callback into this destroyed object.
    m_database.setStoreStateHandler({});
    m_database.setUnwrittenAtQuitHandler({});
}

void StoreHealthNotices::reportStartup()
{
    // An empty path means the store was not found damaged at start-up, and nothing is said.
    const QString path = m_database.damagedStorePath();
    if (path.isEmpty())
        return;
    // The path is shown with the platform's own separators.
    const QString shown = QDir::toNativeSeparators(path);
    m_notifier.notice(L::pick(QStringLiteral("数据文件已损坏"), QStringLiteral("The data file was damaged")),
                      L::pick(QStringLiteral("旧文件已原样保留在 %1，Restbeacon 已换用新的数据文件。"),
                              QStringLiteral("The old file is kept as it was at %1; Restbeacon started "
                                             "a fresh one."))
                          .arg(shown));
}

// Joins the parts with commas and one final "and": 2 check-ins, 1 session and the countdown give
// "2 check-ins, 1 work session and the countdown".
QString StoreHealthNotices::describe(const Database::UnsavedWork& work)
{
    QStringList parts;
    if (work.checkIns > 0)
        parts.append(L::pick(QStringLiteral("%1 次打卡"), work.checkIns == 1 ? QStringLiteral("%1 check-in")
                                                                             : QStringLiteral("%1 check-ins"))
                         .arg(work.checkIns));
    if (work.sessions > 0)
        parts.append(L::pick(QStringLiteral("%1 个工作时段"), work.sessions == 1
                                                                  ? QStringLiteral("%1 work session")
                                                                  : QStringLiteral("%1 work sessions"))
                         .arg(work.sessions));
    if (work.settings)
        parts.append(L::pick(QStringLiteral("设置改动"), QStringLiteral("the change to your settings")));
    if (work.countdown)
        parts.append(L::pick(QStringLiteral("倒计时进度"), QStringLiteral("the countdown")));
    // With no part, value(0) gives a default QString; with one, that part alone.
    if (parts.size() < 2)
        return parts.value(0);
    const QString last = parts.takeLast();
    return parts.join(L::pick(QStringLiteral("、"), QStringLiteral(", "))) +
           L::pick(QStringLiteral("和"), QStringLiteral(" and ")) + last;
}

void StoreHealthNotices::reportState(Database::StoreState state, const Database::UnsavedWork& lost)
{
    // A change still parked is said first, so that it comes out before this newer one.
    sayWaitingChange();
    // m_previous becomes the new state while the change keeps the old one.
    const StateChange change{state, std::exchange(m_previous, state), lost};
    // The unreadable flag from the previous report is compared, since the database's current flag
    // may already have cleared.
    const bool wasUnreadable = std::exchange(m_unreadable, m_database.isUnreadable());
    // The program runs on the default language until it reads the settings the hold kept
    // from it, which it does now: what the release says waits for their language.
    if (change.previous == Database::StoreState::heldElsewhere && wasUnreadable) {
        m_waitingChange = change;
        return;
    }
    sayState(change);
}

// Connected in RestbeaconApp to AppState::storeReadAgain.
void StoreHealthNotices::settingsRead()
{
    sayWaitingChange();
}

void StoreHealthNotices::sayWaitingChange()
{
    // Cleared before being said, so no change is announced twice.
    if (const std::optional<StateChange> change = std::exchange(m_waitingChange, std::nullopt))
        sayState(*change);
}

void StoreHealthNotices::sayState(const StateChange& change)
{
    // The state decides which notice goes out; previous and lost pick the wording within it.
    const auto [state, previous, lost] = change;
    const QString cannotSave =
        L::pick(QStringLiteral("无法保存记录"), QStringLiteral("Can't save your history"));
    switch (state) {
    case Database::StoreState::heldElsewhere:
        // Being unreadable means the program runs on its defaults, which gets its own notice.
        if (m_database.isUnreadable()) {
            m_notifier.notice(
                L::pick(QStringLiteral("无法读取数据文件"), QStringLiteral("Can't read your data file")),
                L::pick(
                    QStringLiteral("另一个程序正占用着数据文件，暂时读不到你的设置和记录。Restbeacon "
                                   "先按默认设置运行；打卡、工作时段和设置改动已先保留，那个程序放开后会"
                                   "自动读取并保存。"),
                    QStringLiteral("Another program is holding the data file, so your settings and history "
                                   "can't be read for now. Restbeacon runs on its defaults meanwhile; "
                                   "check-ins, work sessions and settings are kept, and read and saved by "
                                   "themselves once that program lets go.")));
            return;
        }
        m_notifier.notice(
            cannotSave,
            L::pick(QStringLiteral("打卡、工作时段和设置暂时写不进数据文件：另一个程序正占用着它。"
                                   "这些改动已先保留，那个程序放开后会自动保存。"),
                    QStringLiteral("Check-ins, work sessions and settings can't be written to the data "
                                   "file for now: another program is holding it. They are kept, and "
                                   "saved by themselves once that program lets go.")));
        return;
    case Database::StoreState::unwritable:
        // Leaving a hold with kept work into an unwritable file means the kept work did not get
        // in.
        if (previous == Database::StoreState::heldElsewhere && !lost.isEmpty()) {
            // The promise to keep them is broken: said, and what they were. Settings are the
            // exception: still in force, they are saved again once the disk takes them.
            Database::UnsavedWork gone = lost;
            // Settings are dropped from the list of losses because they remain in force; an extra
            // sentence covers them.
            gone.settings = false;
            QString body;
            // Only settings were kept, so nothing is lost outright.
            if (gone.isEmpty()) {
                body = L::pick(
                    QStringLiteral("另一个程序已放开数据文件，但期间保留的设置改动写不进去"
                                   "（磁盘已满或文件夹只读？）。设置改动仍然有效，能写入后会自动保存。"),
                    QStringLiteral("The other program let go of the data file, but your settings "
                                   "kept meanwhile could not be written to it (disk full or folder "
                                   "read-only?). They stay in force and are saved by themselves "
                                   "once it can write again."));
            } else {
                // For example one check-in plus settings lost: gone holds the check-in alone, the
                // sentence is singular, and the settings sentence is appended.
                body =
                    L::pick(QStringLiteral(
                                "另一个程序已放开数据文件，但期间保留的%1写不进去（磁盘已满或文件夹只读？），"
                                "已丢失。能写入后会自动继续保存。"),
                            (isOneThing(gone)
                                 ? QStringLiteral("The other program let go of the data file, but %1 "
                                                  "kept meanwhile could not be written to it (disk full "
                                                  "or folder read-only?). It is lost; saving resumes by "
                                                  "itself once it can write again.")
                                 : QStringLiteral("The other program let go of the data file, but %1 "
                                                  "kept meanwhile could not be written to it (disk full "
                                                  "or folder read-only?). They are lost; saving resumes "
                                                  "by itself once it can write again.")))
                        .arg(describe(gone));
                if (lost.settings)
                    body += L::pick(QStringLiteral("设置改动也没写进去，但仍然有效，能写入后会重新保存。"),
                                    QStringLiteral(" Your settings were not written either; they stay in "
                                                   "force and are saved once it can write again."));
            }
            m_notifier.notice(notSavedTitle(), body);
            return;
        }
        // Every other way into the unwritable state gets the generic notice.
        m_notifier.notice(
            cannotSave,
            L::pick(
                QStringLiteral(
                    "打卡和工作时段写不进数据文件（磁盘已满或文件夹只读？）。能写入后会自动继续保存。"),
                QStringLiteral("Check-ins and work sessions can't be written to the data file (disk full "
                               "or folder read-only?). Saving resumes by itself once it can write again.")));
        return;
    case Database::StoreState::writable:
        // The file took the rest, but listed work is missing, so the title says not saved.
        if (previous == Database::StoreState::heldElsewhere && !lost.isEmpty()) {
            // The rest went in, but not all that was promised to be kept: the loss is what
            // the user needs to hear, not "saved".
            m_notifier.notice(
                notSavedTitle(),
                L::pick(QStringLiteral("另一个程序已放开数据文件，期间保留的改动已保存，但其中的%1"
                                       "写不进数据文件，已丢失。"),
                        (isOneThing(lost) ? QStringLiteral("The other program let go of the data file and "
                                                           "what was kept meanwhile is saved, except %1, "
                                                           "which could not be written to it. It is lost.")
                                          : QStringLiteral("The other program let go of the data file and "
                                                           "what was kept meanwhile is saved, except %1, "
                                                           "which could not be written to it. They are "
                                                           "lost.")))
                    .arg(describe(lost)));
            return;
        }
        // A hold ended with nothing lost.
        if (previous == Database::StoreState::heldElsewhere) {
            m_notifier.notice(
                L::pick(QStringLiteral("记录已保存"), QStringLiteral("Your history is saved")),
                L::pick(QStringLiteral("另一个程序已放开数据文件：期间保留的改动都已保存，"
                                       "设置和记录照常读取和保存。"),
                        QStringLiteral("The other program let go of the data file: what was kept "
                                       "meanwhile is saved, and your settings and history are "
                                       "read and saved as usual.")));
            return;
        }
        // Any other way into the writable state, with the previous state anything other than held
        // elsewhere.
        m_notifier.notice(
            L::pick(QStringLiteral("可以保存了"), QStringLiteral("Saving again")),
            L::pick(QStringLiteral("数据文件又能写入了，打卡、工作时段和设置照常保存。"),
                    QStringLiteral("The data file can be written again; check-ins, work sessions "
                                   "and settings are saved as usual.")));
        return;
    }
}

void StoreHealthNotices::reportUnwrittenAtQuit(const Database::UnsavedWork& unwritten)
{
    // A parked change is said before the quit notice.
    sayWaitingChange();
    // The store's current state picks the reason given for the loss.
    const bool held = m_database.storeState() == Database::StoreState::heldElsewhere;
    const QString what = describe(unwritten);
    QString body;
    // The two languages are built separately, because their sentence order differs.
    if (L::isChinese()) {
        body = (held ? QStringLiteral("退出前，%1没能保存：另一个程序一直占用着数据文件。%2")
                     : QStringLiteral("退出前，%1没能保存：数据文件写不进去（磁盘已满或文件夹只读？）。%2"))
                   .arg(what, isOneThing(unwritten) ? QStringLiteral("这项改动已丢失。")
                                                    : QStringLiteral("这些改动已丢失。"));
    } else {
        const QString reason = held
                                   ? QStringLiteral("another program kept holding the data file")
                                   : QStringLiteral("the data file could not be written (disk full or folder "
                                                    "read-only?)");
        body = QStringLiteral("%1 could not be saved before Restbeacon quit: %2. %3")
                   .arg(what, reason,
                        isOneThing(unwritten) ? QStringLiteral("It is lost.")
                                              : QStringLiteral("They are lost."));
        // describe() can start in lower case ("the countdown"), and the English sentence begins
        // with it.
        body[0] = body[0].toUpper();
    }
    // The notice may not outlive the program; the message on standard error does.
    qWarning().noquote() << body;
    // Sent after the warning, so the text is on standard error even if the notice never shows.
    m_notifier.notice(notSavedTitle(), body);
}
