#include "calendar/sync/HolidayYearFetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

HolidayYearFetch::HolidayYearFetch(int year, std::chrono::milliseconds idleTimeout,
                                   std::chrono::milliseconds totalTimeout, QObject* parent)
    : QObject(parent), m_year(year), m_idleTimeout(idleTimeout)
{
    // A server that trickles a byte now and then never trips the idle time-out.
    m_totalTimer.setSingleShot(true);
    m_totalTimer.setInterval(totalTimeout);
    connect(&m_totalTimer, &QTimer::timeout, this, &HolidayYearFetch::onTotalTimeout);
}

void HolidayYearFetch::start(QNetworkAccessManager& network, const QUrl& url, Done done)
{
    m_done = std::move(done);
    QNetworkRequest request(url);
    // Idle time-out: a server that stops sending ends the request.
    request.setTransferTimeout(static_cast<int>(m_idleTimeout.count()));
    // Never from https down to http, and no endless chains.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(3);
    m_reply = network.get(request);
    // TLS errors are never ignored: the reply then fails with the handshake's error.
    connect(m_reply, &QNetworkReply::readyRead, this, &HolidayYearFetch::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &HolidayYearFetch::onFinished);
    m_totalTimer.start();
}

HolidayYearFetch::~HolidayYearFetch()
{
    m_done = nullptr;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void HolidayYearFetch::onReadyRead()
{
    if (!m_reply || m_abortReason)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An error answer's body is never looked at.
    if (status != 0 && (status < 200 || status > 299)) {
        abortWith({HolidayCalendarError::Kind::network, 0, {}});
        return;
    }
    if (m_body.size() + m_reply->bytesAvailable() > kMaxBodyBytes) {
        abortWith({HolidayCalendarError::Kind::unreadable, 0, {}});
        return;
    }
    m_body += m_reply->readAll();
}

void HolidayYearFetch::onTotalTimeout()
{
    abortWith({HolidayCalendarError::Kind::timedOut, 0, {}});
}

void HolidayYearFetch::abortWith(const HolidayCalendarError& error)
{
    if (!m_reply || m_abortReason)
        return;
    m_abortReason = error;
    // abort() emits finished(), which reports the reason. Not from inside the reply's own
    // signal: the reply may be in the middle of reporting an error itself.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_reply)
                m_reply->abort();
        },
        Qt::QueuedConnection);
}

void HolidayYearFetch::onFinished()
{
    if (!m_reply)
        return;
    m_totalTimer.stop();
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    if (m_abortReason) {
        report(*m_abortReason);
        return;
    }

    // Failures below HTTP (connection, TLS, redirects, time-out) come first: a redirect
    // loop also carries a status, but the status is not the answer.
    const QNetworkReply::NetworkError error = reply->error();
    if (error != QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError) {
        // A time-out, or cancelled without our asking: the idle time-out.
        if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
            report(HolidayCalendarError{HolidayCalendarError::Kind::timedOut, 0, {}});
        else
            report(HolidayCalendarError{HolidayCalendarError::Kind::transport, 0,
                                        SystemErrorCause::fromNetworkError(error, reply->errorString())});
        return;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int code = status.toInt();
    if (!status.isValid() || code < 200 || code > 299) {
        report(HolidayCalendarError{HolidayCalendarError::Kind::network, 0, {}});
        return;
    }
    if (error != QNetworkReply::NoError) {
        report(HolidayCalendarError{HolidayCalendarError::Kind::transport, 0,
                                    SystemErrorCause::fromNetworkError(error, reply->errorString())});
        return;
    }
    if (m_body.size() + reply->bytesAvailable() > kMaxBodyBytes) {
        report(HolidayCalendarError{HolidayCalendarError::Kind::unreadable, 0, {}});
        return;
    }
    m_body += reply->readAll();
    report(HolidayYearParser::parse(m_body, m_year));
}

void HolidayYearFetch::report(HolidayYearParser::Outcome outcome)
{
    Done done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(std::move(outcome));
}
