#include "shell/StoreHealthNotices.h"

#include "model/L.h"
#include "platform/DesktopNotifier.h"
#include "store/Database.h"

#include <QDebug>
#include <QDir>

StoreHealthNotices::StoreHealthNotices(Database& database, DesktopNotifier& notifier)
    : m_database(database), m_notifier(notifier)
{
    m_database.setWriteFailureHandler([this] { reportWriteFailure(); });
    m_database.setUnwrittenAtQuitHandler([this](int writes) { reportUnwrittenAtQuit(writes); });
}

StoreHealthNotices::~StoreHealthNotices()
{
    m_database.setWriteFailureHandler({});
    m_database.setUnwrittenAtQuitHandler({});
}

void StoreHealthNotices::reportStartup()
{
    const QString path = m_database.damagedStorePath();
    if (path.isEmpty())
        return;
    const QString shown = QDir::toNativeSeparators(path);
    m_notifier.notice(L::pick(QStringLiteral("数据文件已损坏"), QStringLiteral("The data file was damaged")),
                      L::pick(QStringLiteral("旧文件已原样保留在 %1，Restbeacon 已换用新的数据文件。"),
                              QStringLiteral("The old file is kept as it was at %1; Restbeacon started "
                                             "a fresh one."))
                          .arg(shown));
}

void StoreHealthNotices::reportWriteFailure()
{
    const QString title = L::pick(QStringLiteral("无法保存记录"), QStringLiteral("Can't save your history"));
    if (m_database.writeFailure() == Database::WriteFailure::heldElsewhere) {
        m_notifier.notice(
            title,
            L::pick(QStringLiteral("打卡、工作时段和设置暂时写不进数据文件：另一个程序正占用着它。"
                                   "这些改动已先保留，那个程序放开后会自动保存。"),
                    QStringLiteral("Check-ins, work sessions and settings can't be written to the data "
                                   "file for now: another program is holding it. They are kept, and "
                                   "saved by themselves once that program lets go.")));
        return;
    }
    m_notifier.notice(
        title,
        L::pick(QStringLiteral(
                    "打卡和工作时段写不进数据文件（磁盘已满或文件夹只读？）。能写入后会自动继续保存。"),
                QStringLiteral("Check-ins and work sessions can't be written to the data file (disk full "
                               "or folder read-only?). Saving resumes by itself once it can write again.")));
}

void StoreHealthNotices::reportUnwrittenAtQuit(int writes)
{
    const QString body =
        L::pick(
            QStringLiteral("退出前仍有 %1 项改动写不进数据文件：另一个程序一直占用着它。这些改动已丢失。"),
            writes == 1 ? QStringLiteral("%1 change could not be written to the data file before Restbeacon "
                                         "quit: another program kept holding it. It is lost.")
                        : QStringLiteral("%1 changes could not be written to the data file before "
                                         "Restbeacon quit: another program kept holding it. They are lost."))
            .arg(writes);
    // The notice may not outlive the program; the message on standard error does.
    qWarning().noquote() << body;
    m_notifier.notice(
        L::pick(QStringLiteral("有改动未能保存"), QStringLiteral("Some changes were not saved")), body);
}
