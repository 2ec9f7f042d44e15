#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

#include <memory>

class QTcpServer;
class QTcpSocket;

// A holiday service in the test process: each path answers as the test scripted it.
// Plain http, or TLS with a certificate made for the occasion.
class FakeHolidayServer final : public QObject {
    Q_OBJECT

public:
    enum class Mode {
        // Status and body as given.
        answer,
        // Accepts the request and never answers.
        stall,
        // A 200 without a length that never ends.
        endless,
        // Sends the client back to the same path.
        redirectLoop,
    };

    struct Reply {
        int status = 200;
        QByteArray body;
        Mode mode = Mode::answer;
    };

    // A certificate for 127.0.0.1 signed by its own key.
    struct Identity {
        QSslCertificate certificate;
        QSslKey key;
    };
    static Identity makeSelfSigned();

    // Listens on 127.0.0.1; with an identity, speaks TLS.
    explicit FakeHolidayServer(const Identity* tls = nullptr, QObject* parent = nullptr);
    ~FakeHolidayServer() override;

    void script(const QString& path, const Reply& reply) { m_replies.insert(path, reply); }
    // "http://127.0.0.1:port/api/holiday/year/" (https with TLS).
    QString baseUrl() const;
    // Paths asked for, in order.
    const QList<QString>& requests() const { return m_requests; }
    // Connections the client has hung up.
    int hangUps() const { return m_hangUps; }

private:
    void accept();
    void serve(QTcpSocket* socket);

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls;
    QHash<QString, Reply> m_replies;
    QList<QString> m_requests;
    int m_hangUps = 0;
};
