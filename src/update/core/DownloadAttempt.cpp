/*
 * Downloads one file from a checked URL into a newly created file, hashing each piece as it is
 * written. It ends at most once, with either succeeded and the file path or failed and a Failure.
 * start checks the URL and creates the file; after that, the reply's metadata, data and finished
 * signals drive metaDataArrived, readAvailable and finish. A single-shot timer limits the whole
 * attempt, and the stall limit goes to the request. m_ended guards every path, abort removes a
 * created file that did not succeed, and the destructor aborts an attempt that never ended.
 */
#include "update/core/DownloadAttempt.h"

#include "update/core/SecureRequest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

DownloadAttempt::DownloadAttempt(QNetworkAccessManager& network, Request request, QObject* parent)
    : QObject(parent), m_network(network), m_request(std::move(request)), m_file(m_request.filePath)
{
    // A server that sends a byte now and then never trips the stall limit.
    m_totalTimer.setSingleShot(true);
    m_totalTimer.setInterval(m_request.totalLimit);
    connect(&m_totalTimer, &QTimer::timeout, this, [this] { fail(Failure::timedOut); });
}

DownloadAttempt::~DownloadAttempt()
{
    if (!m_ended)
        abort();
}

void DownloadAttempt::start()
{
    if (!SecureRequest::isSecure(m_request.url)) {
        // Reported on the next pass of the event loop, so connections the caller makes after
        // start() still receive the failure.
        QTimer::singleShot(0, this, [this] { fail(Failure::rejected); });
        return;
    }
    // NewOnly: never write through a file or link that someone placed there.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        QTimer::singleShot(0, this, [this] { fail(Failure::rejected); });
        return;
    }
    m_created = true;
    // The reply is created only after the file is open, so every later path has a file to write to
    // or remove.
    m_reply = m_network.get(SecureRequest::make(m_request.url, m_request.stallLimit, true));
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &DownloadAttempt::metaDataArrived);
    connect(m_reply, &QNetworkReply::readyRead, this, &DownloadAttempt::readAvailable);
    connect(m_reply, &QNetworkReply::finished, this, &DownloadAttempt::finish);
    m_totalTimer.start();
}

void DownloadAttempt::abort()
{
    // Set first, so readAvailable, finish and fail ignore anything still under way.
    m_ended = true;
    m_totalTimer.stop();
    stopReply();
    m_file.close();
    // Only a file this attempt created is removed, so a file that already stood at the path and
    // made NewOnly refuse is left as it was.
    if (m_created && !m_succeeded)
        m_file.remove();
}

void DownloadAttempt::stopReply()
{
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    // The reply is cleared and disconnected before the queued call, so nothing it sends later
    // reaches this object.
    disconnect(reply, nullptr, this, nullptr);
    // Not from inside the reply's own signal: it may be in the middle of reporting itself.
    QMetaObject::invokeMethod(
        reply,
        [reply] {
            if (!reply->isFinished())
                reply->abort();
            reply->deleteLater();
        },
        Qt::QueuedConnection);
}

void DownloadAttempt::metaDataArrived()
{
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A redirect's own answer comes first; the policy decides whether it is followed.
    if (status.isValid() && status.toInt() >= 300 && status.toInt() < 400)
        return;
    if (status.isValid() && status.toInt() != 200) {
        fail(Failure::rejected);
        return;
    }
    // Refused on the announced length, before any body is read.
    if (SecureRequest::announcedLength(*m_reply) > m_request.sizeLimit)
        fail(Failure::rejected);
}

void DownloadAttempt::readAvailable()
{
    if (m_ended || !m_reply || !m_reply->isOpen())
        return;
    const QByteArray chunk = m_reply->readAll();
    if (chunk.isEmpty())
        return;
    // Counted before writing, so a body above sizeLimit is refused even when no length was
    // announced.
    m_received += chunk.size();
    if (m_received > m_request.sizeLimit) {
        fail(Failure::rejected);
        return;
    }
    if (m_file.write(chunk) != chunk.size()) {
        fail(Failure::rejected);
        return;
    }
    m_hash.addData(chunk);
    // Every piece counts at once; the toolkit's own progress report is held back.
    Q_EMIT progress(m_received, SecureRequest::announcedLength(*m_reply));
}

void DownloadAttempt::finish()
{
    if (m_ended || !m_reply)
        return;
    // Takes any data the last readyRead left behind, and that may end the attempt.
    readAvailable();
    if (m_ended)
        return;
    const QNetworkReply::NetworkError error = m_reply->error();
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        // Nobody here cancelled it: the stall limit did.
        fail(Failure::timedOut);
        return;
    }
    if (error != QNetworkReply::NoError) {
        fail(Failure::network, SystemErrorCause::fromNetworkError(error, m_reply->errorString()));
        return;
    }
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const qint64 announced = SecureRequest::announcedLength(*m_reply);
    const bool flushed = m_file.flush();
    m_file.close();
    if (status != 200 || !flushed || m_file.error() != QFileDevice::NoError ||
        (announced >= 1 && m_received != announced)) {
        fail(Failure::rejected);
        return;
    }
    // The hex text of the hash must equal the expected string exactly. toHex gives lower case, so
    // an expected value in upper case never matches.
    if (QString::fromLatin1(m_hash.result().toHex()) != m_request.expectedSha256) {
        fail(Failure::checksumMismatch);
        return;
    }
    // Marked ended and succeeded before the signal, so a later destructor call neither aborts
    // again nor removes the file.
    m_ended = true;
    m_succeeded = true;
    m_totalTimer.stop();
    stopReply();
    Q_EMIT succeeded(m_request.filePath);
}

void DownloadAttempt::fail(Failure failure, const std::optional<SystemErrorCause>& networkCause)
{
    // A second failure, or one after success, is ignored.
    if (m_ended)
        return;
    abort();
    Q_EMIT failed(failure, networkCause);
}
