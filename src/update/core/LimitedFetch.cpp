/*
 * Fetches one small document with a byte cap, a total-time cap and the request's own stall
 * timeout, and hands the outcome to its callback at most once. The fetch object is a child of the
 * caller's context and owns the reply, so destroying the context drops both without a callback.
 * After delivering it deletes itself.
 */
#include "update/core/LimitedFetch.h"

#include "update/core/SecureRequest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

void LimitedFetch::get(QNetworkAccessManager& network, const QUrl& url, bool reload, Limits limits,
                       QObject* context, Done done)
{
    if (!SecureRequest::isSecure(url)) {
        // Answer on the next turn of the event loop, like a failed request would.
        QTimer::singleShot(0, context, [done = std::move(done)] { done(Outcome{}); });
        return;
    }
    QNetworkReply* reply = network.get(SecureRequest::make(url, limits.stall, reload));
    // Not leaked: its parent is the context, and it deletes itself after delivering.
    new LimitedFetch(reply, limits, context, std::move(done));
}

LimitedFetch::LimitedFetch(QNetworkReply* reply, Limits limits, QObject* context, Done done)
    : QObject(context), m_reply(reply), m_limit(limits.bytes), m_done(std::move(done))
{
    reply->setParent(this);
    // A server that sends a byte now and then never trips the stall limit: the check
    // always ends, and the next source gets its turn.
    m_totalTimer.setSingleShot(true);
    connect(&m_totalTimer, &QTimer::timeout, this, [this] { fail(true); });
    m_totalTimer.start(limits.total);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        if (SecureRequest::announcedLength(*m_reply) > m_limit)
            fail(false);
    });
    connect(reply, &QNetworkReply::readyRead, this, &LimitedFetch::readAvailable);
    connect(reply, &QNetworkReply::finished, this, &LimitedFetch::finish);
}

void LimitedFetch::readAvailable()
{
    // After an abort the reply is closed, so nothing more is read.
    if (!m_reply->isOpen())
        return;
    m_body += m_reply->readAll();
    if (m_body.size() > m_limit)
        fail(false);
}

void LimitedFetch::finish()
{
    if (m_delivered)
        return;
    // Data still buffered at the end is read first, and that read can itself fail over the limit
    // and deliver, hence the second check.
    readAvailable();
    if (m_delivered)
        return;
    const QNetworkReply::NetworkError error = m_reply->error();
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (error != QNetworkReply::NoError || status != 200) {
        // Cancelled without our asking: the stall limit.
        deliver(Outcome{.body = std::nullopt,
                        .timedOut = error == QNetworkReply::OperationCanceledError ||
                                    error == QNetworkReply::TimeoutError});
        return;
    }
    deliver(Outcome{.body = m_body});
}

void LimitedFetch::fail(bool timedOut)
{
    if (m_delivered)
        return;
    // Disconnecting first keeps the finished signal that aborting raises from reaching finish and
    // reporting a second time.
    disconnect(m_reply, nullptr, this, nullptr);
    m_reply->abort();
    deliver(Outcome{.body = std::nullopt, .timedOut = timedOut});
}

void LimitedFetch::deliver(Outcome outcome)
{
    // Set first so any re-entry into finish or fail is ignored.
    m_delivered = true;
    m_totalTimer.stop();
    // The callback is moved out so it runs once and stays alive while it runs.
    const Done done = std::move(m_done);
    deleteLater();
    done(std::move(outcome));
}
