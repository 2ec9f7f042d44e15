/*
 * Words each failure kind in Chinese and in English; a transport failure defers to its kept cause,
 * and description() picks between the two texts by the interface language.
 */
#include "calendar/sync/HolidayCalendarError.h"

#include "model/L.h"

namespace {
// A transport error built without a cause is still worded, as the cause kind other.
SystemErrorCause causeOf(const HolidayCalendarError& error)
{
    return error.cause.value_or(SystemErrorCause(SystemErrorCause::Kind::other));
}
} // namespace

QString HolidayCalendarError::zh() const
{
    switch (kind) {
    case Kind::api:
        return QStringLiteral("节假日数据获取失败，请稍后重试");
    case Kind::invalidURL:
        return QStringLiteral("无效的请求地址");
    case Kind::network:
        return QStringLiteral("网络错误，请检查连接后重试");
    case Kind::transport:
        return causeOf(*this).zh();
    case Kind::timedOut:
        return QStringLiteral("请求超时，请检查连接后重试");
    case Kind::unreadable:
        return QStringLiteral("无法读取节假日数据，请稍后重试");
    }
    // Only a value outside the listed kinds reaches here, and it gives an empty text.
    return {};
}

QString HolidayCalendarError::en() const
{
    switch (kind) {
    case Kind::api:
        return QStringLiteral("Could not fetch holiday data. Please try again later.");
    case Kind::invalidURL:
        return QStringLiteral("Invalid request URL");
    case Kind::network:
        return QStringLiteral("Network error. Check your connection and try again.");
    case Kind::transport:
        return causeOf(*this).en();
    case Kind::timedOut:
        return QStringLiteral("The request timed out. Check your connection and try again.");
    case Kind::unreadable:
        return QStringLiteral("The holiday data could not be read. Please try again later.");
    }
    // As in zh(), an unlisted kind yields an empty text.
    return {};
}

QString HolidayCalendarError::description() const
{
    return L::pick(zh(), en());
}
