#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>

#include <chrono>
#include <memory>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for release hosts in tests: https with a
// certificate from a CA made for this test run (or plain http), answering each path with a
// canned response. Every request's path is recorded.
class LocalReleaseServer final : public QObject {
    Q_OBJECT

public:
    struct Response {
        int status = 200;
        QByteArray body;
        // Announce this length instead of the body's; -1 announces the body's, -2 none.
        qint64 announcedLength = -1;
        // Say nothing at all and keep the connection open.
        bool silent = false;
        QByteArray location;
        // Send the first `sentAtOnce` bytes of the body, then one byte every `dripEvery`.
        std::chrono::milliseconds dripEvery{0};
        qint64 sentAtOnce = 0;

        static Response with(QByteArray body, int status = 200)
        {
            Response response;
            response.body = std::move(body);
            response.status = status;
            return response;
        }
        static Response announcing(QByteArray body, qint64 length)
        {
            Response response = with(std::move(body));
            response.announcedLength = length;
            return response;
        }
        static Response silence()
        {
            Response response;
            response.silent = true;
            return response;
        }
        static Response dripping(QByteArray body, std::chrono::milliseconds every, qint64 sentAtOnce = 0)
        {
            Response response = with(std::move(body));
            response.dripEvery = every;
            response.sentAtOnce = sentAtOnce;
            return response;
        }
        static Response redirect(QByteArray location)
        {
            Response response = with("moved", 302);
            response.location = std::move(location);
            return response;
        }
    };

    // The test run's CA and the server certificate it signed for 127.0.0.1.
    struct Certificates {
        QSslCertificate authority;
        QSslCertificate server;
        QSslKey key;
        QString authorityFile;
    };

    enum class Scheme { https, http };

    explicit LocalReleaseServer(Scheme scheme = Scheme::https, QObject* parent = nullptr);
    ~LocalReleaseServer() override;

    static const Certificates& certificates();

    // "https://127.0.0.1:<port>".
    QString origin() const;
    void route(const QString& path, const Response& response) { m_routes.insert(path, response); }
    void clearRoutes() { m_routes.clear(); }
    // Paths requested so far, without their query.
    const QStringList& requests() const { return m_requests; }
    int requestCount(const QString& path) const { return static_cast<int>(m_requests.count(path)); }

private:
    void accept();
    void serve(QTcpSocket* socket);

    Scheme m_scheme;
    std::unique_ptr<QTcpServer> m_server;
    QHash<QString, Response> m_routes;
    QStringList m_requests;
};
