/*
 * Words a stored refusal only when asked. The folder is shown with the platform's native
 * separators, and the sentence is chosen in whichever language L holds at that moment.
 */
#include "model/FolderRefusal.h"

#include "model/L.h"

#include <QDir>

#include <utility>

FolderRefusal::FolderRefusal(Reason reason, QString folder, SystemErrorCause cause)
    : m_reason(reason), m_folder(std::move(folder)), m_cause(std::move(cause))
{
}

QString FolderRefusal::message() const
{
    const QString shown = QDir::toNativeSeparators(m_folder);
    switch (m_reason) {
    case Reason::link:
        return L::pick(QStringLiteral("“%1”是一个链接，不是 Restbeacon 自己的文件夹，不会写入其中。"),
                       QStringLiteral("“%1” is a link, not a folder of Restbeacon's own; nothing is written "
                                      "through it."))
            .arg(shown);
    case Reason::notAFolder:
        return L::pick(QStringLiteral("“%1”不是文件夹。"), QStringLiteral("“%1” is not a folder."))
            .arg(shown);
    case Reason::someoneElses:
        return L::pick(QStringLiteral("文件夹“%1”属于另一个用户。"),
                       QStringLiteral("The folder “%1” belongs to another user."))
            .arg(shown);
    case Reason::unusable:
        // Only this reason adds the system cause's own message as a second argument; the other
        // reasons ignore m_cause.
        return L::pick(QStringLiteral("无法使用文件夹“%1”：%2"),
                       QStringLiteral("The folder “%1” cannot be used: %2"))
            .arg(shown, m_cause.message());
    }
    // Reached only when m_reason holds a value outside the enumeration, and gives the empty text.
    return {};
}
