#pragma once

#include "calendar/sync/HolidayCalendarError.h"
#include "engine/HolidaySyncSource.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

class Clock;
class HolidayYearFetch;
class QNetworkAccessManager;

// Downloads the official mainland-China holiday schedule of the current and the next
// year (Asia/Shanghai years), one request after the other, and hands back both merged.
// It stores nothing; a sync that fails at either year hands back only the error.
class HolidayCalendarService final : public QObject, public HolidaySyncSource {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kIdleTimeout{15000};
    static constexpr std::chrono::milliseconds kTotalTimeout{60000};

    // The address the year is appended to, as configured at build time.
    static QString defaultBaseUrl();
    // `base` + the year, when it is https, or http to this machine; none otherwise.
    static std::optional<QUrl> requestUrl(const QString& base, int year);

    HolidayCalendarService(QNetworkAccessManager& network, const Clock& clock,
                           const QString& baseUrl = defaultBaseUrl(),
                           std::chrono::milliseconds idleTimeout = kIdleTimeout,
                           std::chrono::milliseconds totalTimeout = kTotalTimeout, QObject* parent = nullptr);
    ~HolidayCalendarService() override;

    // Calls `completion` later on this thread, never when the service is gone by then.
    void syncNationalHolidays(Completion completion) override;

private:
    // Fetches `year`, then hands over to the next year or to the caller.
    void fetch(int year, int lastYear, Result merged, Completion completion);

    QNetworkAccessManager& m_network;
    const Clock& m_clock;
    QString m_baseUrl;
    std::chrono::milliseconds m_idleTimeout;
    std::chrono::milliseconds m_totalTimeout;
};
