#include "update/core/LimitedFetch.h"

#include "update/core/SecureRequest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

void LimitedFetch::get(QNetworkAccessManager& network, const QUrl& url, bool reload, qint64 limit,
                       std::chrono::milliseconds timeout, QObject* context, Done done)
{
    if (!SecureRequest::isSecure(url)) {
        // Answer on the next turn of the event loop, like a failed request would.
        QTimer::singleShot(0, context, [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    QNetworkReply* reply = network.get(SecureRequest::make(url, timeout, reload));
    new LimitedFetch(reply, limit, context, std::move(done));
}

LimitedFetch::LimitedFetch(QNetworkReply* reply, qint64 limit, QObject* context, Done done)
    : QObject(context), m_reply(reply), m_limit(limit), m_done(std::move(done))
{
    reply->setParent(this);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        if (SecureRequest::announcedLength(*m_reply) > m_limit)
            fail();
    });
    connect(reply, &QNetworkReply::readyRead, this, &LimitedFetch::readAvailable);
    connect(reply, &QNetworkReply::finished, this, &LimitedFetch::finish);
}

void LimitedFetch::readAvailable()
{
    if (!m_reply->isOpen())
        return;
    m_body += m_reply->readAll();
    if (m_body.size() > m_limit)
        fail();
}

void LimitedFetch::finish()
{
    if (m_delivered)
        return;
    readAvailable();
    if (m_delivered)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_reply->error() != QNetworkReply::NoError || status != 200) {
        deliver(std::nullopt);
        return;
    }
    deliver(m_body);
}

void LimitedFetch::fail()
{
    if (m_delivered)
        return;
    disconnect(m_reply, nullptr, this, nullptr);
    m_reply->abort();
    deliver(std::nullopt);
}

void LimitedFetch::deliver(std::optional<QByteArray> body)
{
    m_delivered = true;
    const Done done = std::move(m_done);
    deleteLater();
    done(std::move(body));
}
