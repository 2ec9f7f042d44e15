#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// One GET of a small document from a release host. The body is delivered only for a
// status of exactly 200 within `limit` bytes; anything else (transport error, no byte for
// `stallLimit`, not done within `totalLimit`, other status, a longer body or announced
// length, a plain-http address) gives none, and says whether the host ran out of time.
// The object deletes itself after calling back.
class LimitedFetch final : public QObject {
    Q_OBJECT

public:
    struct Outcome {
        std::optional<QByteArray> body;
        // No body because the host stalled or did not finish in time.
        bool timedOut = false;
    };
    using Done = std::function<void(Outcome)>;

    struct Limits {
        qint64 bytes = 0;
        std::chrono::milliseconds stall{10000};
        std::chrono::milliseconds total{60000};
    };

    static void get(QNetworkAccessManager& network, const QUrl& url, bool reload, Limits limits,
                    QObject* context, Done done);

private:
    LimitedFetch(QNetworkReply* reply, Limits limits, QObject* context, Done done);

    void readAvailable();
    void finish();
    void fail(bool timedOut);
    void deliver(Outcome outcome);

    QNetworkReply* m_reply;
    qint64 m_limit;
    QTimer m_totalTimer;
    Done m_done;
    QByteArray m_body;
    bool m_delivered = false;
};
