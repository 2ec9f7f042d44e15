#pragma once

#include "model/SystemErrorCause.h"

#include <QCryptographicHash>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// One try at one installer address: the body is streamed into a new file and hashed on the
// way. The file is kept only when the status was exactly 200, the body had the announced
// length, stayed within the size limit, and its SHA-256 equals the expected one. Every
// failure removes the file.
class DownloadAttempt final : public QObject {
    Q_OBJECT

public:
    struct Request {
        QUrl url;
        QString filePath;
        QString expectedSha256;
        qint64 sizeLimit = 0;
        // Longest wait for the next byte.
        std::chrono::milliseconds stallLimit{30000};
        // Longest time for the whole body, however steadily it trickles in.
        std::chrono::milliseconds totalLimit{30 * 60 * 1000};
    };

    enum class Failure {
        // Wrong status or length, over the size limit, or the file could not be written.
        rejected,
        // The whole body arrived but its SHA-256 is not the published one.
        checksumMismatch,
        // No byte for the stall limit, or not done within the total limit.
        timedOut,
        // The connection failed; its cause comes with it.
        network,
    };

    DownloadAttempt(QNetworkAccessManager& network, Request request, QObject* parent = nullptr);
    ~DownloadAttempt() override;

    // Opens the file (it must not exist yet) and sends the request; a failure is reported
    // on the next turn of the event loop.
    void start();
    // Stops without reporting anything: the reply is disconnected before it is aborted, so
    // no late callback of this attempt arrives. The file is removed unless it was verified.
    void abort();

Q_SIGNALS:
    // Bytes received so far, as each piece arrives; `total` is the announced length or -1.
    void progress(qint64 received, qint64 total);
    void succeeded(const QString& filePath);
    void failed(DownloadAttempt::Failure failure, const std::optional<SystemErrorCause>& networkCause);

private:
    void metaDataArrived();
    void readAvailable();
    void finish();
    void fail(Failure failure, const std::optional<SystemErrorCause>& networkCause = std::nullopt);
    void stopReply();

    QNetworkAccessManager& m_network;
    Request m_request;
    QFile m_file;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    QNetworkReply* m_reply = nullptr;
    QTimer m_totalTimer;
    qint64 m_received = 0;
    bool m_created = false;
    bool m_ended = false;
    // The verified file is the caller's from then on.
    bool m_succeeded = false;
};
