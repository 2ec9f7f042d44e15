/*
 * Turns each failure kind into text only when message() is called. The download kinds wrap their
 * reason in one common download-failed form, with a generic incomplete-download text when no cause
 * was kept.
 */
#include "update/core/UpdateFailure.h"

#include "model/L.h"

#include <utility>

namespace {
QString incomplete()
{
    return L::pick(QStringLiteral("下载不完整或校验失败，请重试"),
                   QStringLiteral("Download incomplete or failed verification, please retry"));
}
} // namespace

UpdateFailure::UpdateFailure(Kind kind, QString detail) : m_kind(kind), m_detail(std::move(detail)) {}

// A folder refusal always means Kind::downloadFolder, so the kind is fixed here rather than passed
// in.
UpdateFailure::UpdateFailure(FolderRefusal folder) : m_kind(Kind::downloadFolder), m_folder(std::move(folder))
{
}

UpdateFailure::UpdateFailure(SystemErrorCause network)
    : m_kind(Kind::downloadNetwork), m_network(std::move(network))
{
}

QString UpdateFailure::message() const
{
    switch (m_kind) {
    case Kind::noSourceAnswered:
        return L::networkError(m_detail);
    case Kind::checkTimedOut:
        return L::updateCheckTimedOut();
    case Kind::downloadTimedOut:
        return L::downloadFailed(
            L::pick(QStringLiteral("请求超时，请检查连接后重试"),
                    QStringLiteral("The request timed out. Check your connection and try again.")));
    case Kind::checksumMismatch:
        return L::downloadFailed(
            L::pick(QStringLiteral("下载的文件与发布的校验值不符，已删除"),
                    QStringLiteral("The download did not match its published checksum and was deleted.")));
    case Kind::downloadNetwork:
        // A downloadNetwork failure built through the Kind constructor carries no cause, so it
        // reads as an incomplete download.
        return L::downloadFailed(m_network ? m_network->message() : incomplete());
    case Kind::downloadIncomplete:
        return L::downloadFailed(incomplete());
    case Kind::downloadFolder:
        return L::downloadFailed(m_folder ? m_folder->message() : incomplete());
    }
    // Reached only for a value outside the enumeration, since every listed kind returns above; the
    // text is then empty.
    return {};
}
