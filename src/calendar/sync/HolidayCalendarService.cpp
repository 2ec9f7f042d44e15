/*
 * Syncs two Asia/Shanghai years by chaining one HolidayYearFetch per year. fetch() requests a
 * year, and that fetch's callback merges the year's days and names into the running result, then
 * either calls fetch() for the next year or finishes. The first failing year ends the chain with
 * its error, so no partial merge reaches the caller. Fetches are children of the service, so
 * destroying it drops any pending ones.
 */
#include "calendar/sync/HolidayCalendarService.h"

#include "calendar/WorkDayCalendar.h"
#include "calendar/sync/HolidayYearFetch.h"
#include "model/Clock.h"

#include <QHostAddress>
#include <QMetaObject>

QString HolidayCalendarService::defaultBaseUrl()
{
    return QStringLiteral(RESTBEACON_HOLIDAY_BASE_URL);
}

std::optional<QUrl> HolidayCalendarService::requestUrl(const QString& base, int year)
{
    // The year is appended verbatim, so any separator must already end the base. A base carrying a
    // query or fragment would put the year inside it, which is why those are rejected.
    const QUrl url(base + QString::number(year), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    if (url.scheme() == QLatin1String("https"))
        return url;
    // Plain http only where nothing crosses a network: a local test server.
    const QHostAddress host(url.host());
    // QHostAddress is null for a host name, so the name localhost is checked separately; literal
    // loopback addresses pass through isLoopback().
    const bool loopback = host.isLoopback() || url.host() == QLatin1String("localhost");
    if (url.scheme() == QLatin1String("http") && loopback)
        return url;
    return std::nullopt;
}

HolidayCalendarService::HolidayCalendarService(QNetworkAccessManager& network, const Clock& clock,
                                               const QString& baseUrl, std::chrono::milliseconds idleTimeout,
                                               std::chrono::milliseconds totalTimeout, QObject* parent)
    : QObject(parent), m_network(network), m_clock(clock), m_baseUrl(baseUrl), m_idleTimeout(idleTimeout),
      m_totalTimeout(totalTimeout)
{
}

// The fetches are children: deleting them aborts their requests silently.
HolidayCalendarService::~HolidayCalendarService() = default;

void HolidayCalendarService::syncNationalHolidays(Completion completion)
{
    // Both years come from one reading of the clock, so the pair is always consecutive even if the
    // year turns during the sync.
    const int year = WorkDayCalendar::chinaYear(m_clock.now());
    fetch(year, year + 1, Result{}, std::move(completion));
}

void HolidayCalendarService::fetch(int year, int lastYear, Result merged, Completion completion)
{
    const std::optional<QUrl> url = requestUrl(m_baseUrl, year);
    if (!url) {
        // Still later, like every other answer.
        QMetaObject::invokeMethod(
            this,
            [completion = std::move(completion)] {
                completion(HolidayCalendarError{HolidayCalendarError::Kind::invalidURL, 0, {}}.failure());
            },
            Qt::QueuedConnection);
        return;
    }
    auto* yearFetch = new HolidayYearFetch(year, m_idleTimeout, m_totalTimeout, this);
    auto done = [this, yearFetch, year, lastYear, merged = std::move(merged),
                 completion = std::move(completion)](HolidayYearParser::Outcome outcome) mutable {
        // deleteLater rather than delete, because this runs inside the fetch's own report call.
        yearFetch->deleteLater();
        if (!outcome) {
            completion(outcome.error().failure());
            return;
        }
        // insert overwrites, but the parser keeps only dates of the requested year, so the two
        // years' keys do not collide.
        for (auto it = outcome.value().days.cbegin(); it != outcome.value().days.cend(); ++it)
            merged.days.insert(it.key(), it.value());
        for (auto it = outcome.value().names.cbegin(); it != outcome.value().names.cend(); ++it)
            merged.names.insert(it.key(), it.value());
        if (year < lastYear) {
            fetch(year + 1, lastYear, std::move(merged), std::move(completion));
            return;
        }
        // Neither year listing a single day is no schedule: keep what is stored.
        if (merged.days.isEmpty()) {
            completion(HolidayCalendarError{HolidayCalendarError::Kind::api, 0, {}}.failure());
            return;
        }
        completion(std::move(merged));
    };
    yearFetch->start(m_network, *url, std::move(done));
}
