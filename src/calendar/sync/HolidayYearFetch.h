#pragma once

#include "calendar/sync/HolidayYearParser.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// One GET of one year's schedule. Reports once; destroyed before that, it aborts the
// request and reports nothing.
class HolidayYearFetch final : public QObject {
    Q_OBJECT

public:
    using Done = std::function<void(HolidayYearParser::Outcome)>;

    // A body larger than this is no holiday list: reading stops and the year fails.
    static constexpr qint64 kMaxBodyBytes = 1024 * 1024;

    HolidayYearFetch(int year, std::chrono::milliseconds idleTimeout, std::chrono::milliseconds totalTimeout,
                     QObject* parent = nullptr);
    ~HolidayYearFetch() override;

    // Sends the request; `done` is called once, later.
    void start(QNetworkAccessManager& network, const QUrl& url, Done done);

private:
    void onReadyRead();
    void onFinished();
    void onTotalTimeout();
    // Stops the request and reports `error` instead of what the reply would say.
    void abortWith(const HolidayCalendarError& error);
    void report(HolidayYearParser::Outcome outcome);

    int m_year;
    std::chrono::milliseconds m_idleTimeout;
    Done m_done;
    QPointer<QNetworkReply> m_reply;
    QTimer m_totalTimer;
    QByteArray m_body;
    std::optional<HolidayCalendarError> m_abortReason;
};
