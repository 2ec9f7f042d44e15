#include "shell/StoreHealthNotices.h"

#include "model/L.h"
#include "platform/DesktopNotifier.h"
#include "store/Database.h"

#include <QDir>

StoreHealthNotices::StoreHealthNotices(Database& database, DesktopNotifier& notifier)
    : m_database(database), m_notifier(notifier)
{
    m_database.setWriteFailureHandler([this] { reportWriteFailure(); });
}

StoreHealthNotices::~StoreHealthNotices()
{
    m_database.setWriteFailureHandler({});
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
            title, L::pick(QStringLiteral("打卡和工作时段写不进数据文件：另一个程序正占用着它。"
                                          "那个程序放开后会自动继续保存。"),
                           QStringLiteral("Check-ins and work sessions can't be written to the data file: "
                                          "another program is holding it. Saving resumes by itself once "
                                          "that program lets go.")));
        return;
    }
    m_notifier.notice(
        title,
        L::pick(QStringLiteral(
                    "打卡和工作时段写不进数据文件（磁盘已满或文件夹只读？）。能写入后会自动继续保存。"),
                QStringLiteral("Check-ins and work sessions can't be written to the data file (disk full "
                               "or folder read-only?). Saving resumes by itself once it can write again.")));
}
