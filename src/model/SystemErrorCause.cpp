/*
 * Turns errno values and Qt file error texts into a Kind and words each Kind in Chinese or
 * English. fromFileError falls back on fromErrno where errno can stand for the failure, and only
 * Kind::other carries the system's text, which both wordings show as it came, or a generic
 * unknown-error phrase when it is empty.
 */
#include "model/SystemErrorCause.h"

#include "model/L.h"

#include <QIODevice>

#include <cerrno>
#include <cstring>

SystemErrorCause::SystemErrorCause(Kind kind, QString systemText)
    : m_kind(kind), m_systemText(std::move(systemText))
{
}

SystemErrorCause SystemErrorCause::fromErrno(int error)
{
    // EACCES and EPERM both become noPermission, and hostNotFound never comes from errno. Every
    // other value keeps strerror's text, decoded from the local 8-bit encoding.
    switch (error) {
    case ENOSPC:
        return SystemErrorCause(Kind::noSpace);
    case EACCES:
    case EPERM:
        return SystemErrorCause(Kind::noPermission);
    case EROFS:
        return SystemErrorCause(Kind::readOnly);
    case EDQUOT:
        return SystemErrorCause(Kind::quotaExceeded);
    case ENOENT:
        return SystemErrorCause(Kind::missing);
    case ETIMEDOUT:
        return SystemErrorCause(Kind::timedOut);
    case ECONNREFUSED:
        return SystemErrorCause(Kind::connectionRefused);
    default:
        return SystemErrorCause(Kind::other, QString::fromLocal8Bit(std::strerror(error)));
    }
}

SystemErrorCause SystemErrorCause::fromFileError(const QString& errorString, int error)
{
    // What QIODevice says when the device has no text of its own, translated as it says it.
    const bool noText = errorString.isEmpty() || errorString == QIODevice::tr("Unknown error");
    // A write cut short leaves "Unknown error" with ENOSPC, so noText holds and the cause is
    // noSpace; a text equal to Qt's own text for errno is replaced the same way. With errno 0, an
    // empty or generic text becomes a bare other that words itself as unknown.
    if (error != 0 && (noText || errorString == qt_error_string(error)))
        return fromErrno(error);
    return noText ? SystemErrorCause(Kind::other) : SystemErrorCause(Kind::other, errorString);
}

QString SystemErrorCause::zh() const
{
    switch (m_kind) {
    case Kind::noSpace:
        return QStringLiteral("磁盘空间不足");
    case Kind::noPermission:
        return QStringLiteral("没有权限");
    case Kind::readOnly:
        return QStringLiteral("磁盘为只读");
    case Kind::quotaExceeded:
        return QStringLiteral("磁盘配额已用完");
    case Kind::missing:
        return QStringLiteral("文件或文件夹不存在");
    case Kind::timedOut:
        return QStringLiteral("连接超时");
    case Kind::hostNotFound:
        return QStringLiteral("找不到服务器");
    case Kind::connectionRefused:
        return QStringLiteral("服务器拒绝了连接");
    case Kind::other:
        break;
    }
    return m_systemText.isEmpty() ? QStringLiteral("未知错误") : m_systemText;
}

QString SystemErrorCause::en() const
{
    switch (m_kind) {
    case Kind::noSpace:
        return QStringLiteral("The disk is full");
    case Kind::noPermission:
        return QStringLiteral("Permission denied");
    case Kind::readOnly:
        return QStringLiteral("The disk is read-only");
    case Kind::quotaExceeded:
        return QStringLiteral("The disk quota is used up");
    case Kind::missing:
        return QStringLiteral("No such file or folder");
    case Kind::timedOut:
        return QStringLiteral("The connection timed out");
    case Kind::hostNotFound:
        return QStringLiteral("The server could not be found");
    case Kind::connectionRefused:
        return QStringLiteral("The server refused the connection");
    case Kind::other:
        break;
    }
    return m_systemText.isEmpty() ? QStringLiteral("Unknown error") : m_systemText;
}

QString SystemErrorCause::message() const
{
    return L::pick(zh(), en());
}
