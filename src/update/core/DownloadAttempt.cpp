#include "update/core/DownloadAttempt.h"

#include "update/core/SecureRequest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

DownloadAttempt::DownloadAttempt(QNetworkAccessManager& network, Request request, QObject* parent)
    : QObject(parent), m_network(network), m_request(std::move(request)), m_file(m_request.filePath)
{
}

DownloadAttempt::~DownloadAttempt()
{
    if (!m_ended)
        abort();
}

void DownloadAttempt::start()
{
    if (!SecureRequest::isSecure(m_request.url)) {
        QTimer::singleShot(0, this, [this] { fail(m_request.incompleteMessage); });
        return;
    }
    // NewOnly: never write through a file or link that someone placed there.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        QTimer::singleShot(0, this, [this] { fail(m_request.incompleteMessage); });
        return;
    }
    m_created = true;
    m_reply = m_network.get(SecureRequest::make(m_request.url, m_request.timeout, true));
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &DownloadAttempt::metaDataArrived);
    connect(m_reply, &QNetworkReply::readyRead, this, &DownloadAttempt::readAvailable);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (!m_ended)
            Q_EMIT progress(received, total);
    });
    connect(m_reply, &QNetworkReply::finished, this, &DownloadAttempt::finish);
}

void DownloadAttempt::abort()
{
    m_ended = true;
    stopReply();
    m_file.close();
    if (m_created && !m_succeeded)
        m_file.remove();
}

void DownloadAttempt::stopReply()
{
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
}

void DownloadAttempt::metaDataArrived()
{
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A redirect's own answer comes first; the policy decides whether it is followed.
    if (status.isValid() && status.toInt() >= 300 && status.toInt() < 400)
        return;
    if (status.isValid() && status.toInt() != 200) {
        fail(m_request.incompleteMessage);
        return;
    }
    if (SecureRequest::announcedLength(*m_reply) > m_request.sizeLimit)
        fail(m_request.incompleteMessage);
}

void DownloadAttempt::readAvailable()
{
    if (m_ended || !m_reply || !m_reply->isOpen())
        return;
    const QByteArray chunk = m_reply->readAll();
    m_received += chunk.size();
    if (m_received > m_request.sizeLimit) {
        fail(m_request.incompleteMessage);
        return;
    }
    if (m_file.write(chunk) != chunk.size()) {
        fail(m_request.incompleteMessage);
        return;
    }
    m_hash.addData(chunk);
}

void DownloadAttempt::finish()
{
    if (m_ended || !m_reply)
        return;
    readAvailable();
    if (m_ended)
        return;
    if (m_reply->error() != QNetworkReply::NoError) {
        fail(m_reply->errorString());
        return;
    }
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const qint64 announced = SecureRequest::announcedLength(*m_reply);
    const bool flushed = m_file.flush();
    m_file.close();
    if (status != 200 || !flushed || m_file.error() != QFileDevice::NoError ||
        (announced >= 1 && m_received != announced) ||
        QString::fromLatin1(m_hash.result().toHex()) != m_request.expectedSha256) {
        fail(m_request.incompleteMessage);
        return;
    }
    m_ended = true;
    m_succeeded = true;
    stopReply();
    Q_EMIT succeeded(m_request.filePath);
}

void DownloadAttempt::fail(const QString& message)
{
    if (m_ended)
        return;
    abort();
    Q_EMIT failed(message);
}
