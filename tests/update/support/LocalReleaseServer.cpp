#include "LocalReleaseServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {
// Runs the openssl command inside folder. It counts as success only if the command finishes within
// 30 seconds with exit code 0, so a missing binary and a timeout both return false.
bool openssl(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    return process.waitForFinished(30000) && process.exitCode() == 0;
}

// Returns the file's bytes, or an empty array if it cannot be opened; that yields a null
// certificate or key rather than an error.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

LocalReleaseServer::Certificates makeCertificates()
{
    // Static, so the generated files, including ca.pem whose path is handed out as authorityFile,
    // stay on disk until the process exits.
    static QTemporaryDir folder;
    const QString dir = folder.path();
    QFile extensions(dir + QStringLiteral("/server.ext"));
    if (extensions.open(QIODevice::WriteOnly))
        extensions.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    extensions.close();
    const QString curve = QStringLiteral("ec_paramgen_curve:prime256v1");
    // Three steps, in order: a self-signed authority with a prime256v1 EC key, then a server key
    // and signing request, then the authority signs that request. The && chain stops at the first
    // failure.
    const bool made =
        openssl(dir, {"req", "-x509", "-newkey", "ec", "-pkeyopt", curve, "-nodes", "-keyout", "ca.key",
                      "-out", "ca.pem", "-days", "2", "-subj", "/CN=Restbeacon test authority"}) &&
        openssl(dir, {"req", "-newkey", "ec", "-pkeyopt", curve, "-nodes", "-keyout", "server.key", "-out",
                      "server.csr", "-subj", "/CN=127.0.0.1"}) &&
        openssl(dir, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                      "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "server.ext"});
    if (!made)
        qFatal("openssl could not make the test certificates");
    LocalReleaseServer::Certificates certificates;
    certificates.authority = QSslCertificate(readAll(dir + QStringLiteral("/ca.pem")));
    certificates.server = QSslCertificate(readAll(dir + QStringLiteral("/server.pem")));
    // Read as an EC key to match the -newkey ec used above.
    certificates.key = QSslKey(readAll(dir + QStringLiteral("/server.key")), QSsl::Ec);
    certificates.authorityFile = dir + QStringLiteral("/ca.pem");
    return certificates;
}

// Reason phrase for the status line. Any unlisted status gets the generic word, so 500 yields
// "HTTP/1.1 500 Status".
QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}
} // namespace

LocalReleaseServer::LocalReleaseServer(Scheme scheme, QObject* parent) : QObject(parent), m_scheme(scheme)
{
    if (scheme == Scheme::https) {
        auto server = std::make_unique<QSslServer>();
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(certificates().server);
        configuration.setPrivateKey(certificates().key);
        // The server asks clients for no certificate of their own.
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        server->setSslConfiguration(configuration);
        m_server = std::move(server);
    } else {
        m_server = std::make_unique<QTcpServer>();
    }
    // An https connection is pending only once its handshake is done.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &LocalReleaseServer::accept);
    // No port is given, so the system picks a free one; origin reads it back. Failing to listen
    // aborts the test process.
    if (!m_server->listen(QHostAddress::LocalHost))
        qFatal("the local release server cannot listen");
}

LocalReleaseServer::~LocalReleaseServer() = default;

// A function-local static, so makeCertificates runs only on the first call, and every server in
// the run presents a certificate from the same authority.
const LocalReleaseServer::Certificates& LocalReleaseServer::certificates()
{
    static const Certificates certificates = makeCertificates();
    return certificates;
}

QString LocalReleaseServer::origin() const
{
    return (m_scheme == Scheme::https ? QStringLiteral("https://127.0.0.1:")
                                      : QStringLiteral("http://127.0.0.1:")) +
           QString::number(m_server->serverPort());
}

void LocalReleaseServer::accept()
{
    // One signal may announce several connections, so the loop takes them until none is left.
    // Parenting the socket to the server deletes any socket still open along with the server.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        // Owned by the connection below, so it goes with the socket however that ends.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // Nothing happens until the blank line that ends the headers has arrived. The "served"
            // flag makes each connection answer once, so later bytes, such as a body or a second
            // request, are ignored.
            if (!buffer->contains("\r\n\r\n") || socket->property("served").toBool())
                return;
            socket->setProperty("served", true);
            // The request line "GET /a?x=1 HTTP/1.1" splits into three words; QUrl::path turns
            // words[1] into "/a", dropping the query. A line with fewer than two words records an
            // empty path.
            const QList<QByteArray> words = buffer->left(buffer->indexOf("\r\n")).split(' ');
            socket->setProperty("path",
                                words.size() > 1 ? QUrl(QString::fromLatin1(words[1])).path() : QString());
            serve(socket);
        });
    }
}

void LocalReleaseServer::serve(QTcpSocket* socket)
{
    const QString path = socket->property("path").toString();
    // Recorded before the route lookup, so unrouted and silent requests are counted too.
    m_requests.append(path);
    const auto found = m_routes.constFind(path);
    // An unrouted path gets a 404 with the body "missing".
    const Response response = found != m_routes.constEnd() ? *found : Response::with("missing", 404);
    // Writes nothing and leaves the socket open, so the client waits until its own timeout.
    if (response.silent)
        return;
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
    if (!response.location.isEmpty())
        head += "Location: " + response.location + "\r\n";
    // announcedLength -2 leaves out Content-Length and -1 announces the body's real size. Any
    // other value is sent as it stands: a 10-byte body announced as 20 leaves the client waiting
    // for bytes that never come.
    if (response.announcedLength != -2) {
        const qint64 length = response.announcedLength >= 0 ? response.announcedLength : response.body.size();
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    }
    head += "Connection: close\r\n\r\n";
    if (response.dripEvery.count() <= 0) {
        socket->write(head + response.body);
        // disconnectFromHost waits for pending writes to be sent before it closes the connection.
        socket->disconnectFromHost();
        return;
    }
    // left() with sentAtOnce beyond the body size sends the whole body at once.
    socket->write(head + response.body.left(response.sentAtOnce));
    // Goes with the socket, however the connection ends.
    auto* drip = new QTimer(socket);
    // Shared with the timer's lambda. Each tick writes the byte at this index and moves on; once
    // it reaches the body size, the next tick stops the timer and closes. For "abcd" with
    // sentAtOnce 1, "a" goes at once, b, c and d take three ticks, and the fourth tick
    // disconnects.
    auto sent = std::make_shared<qint64>(response.sentAtOnce);
    // The socket is the lambda's context, and the timer is the socket's child, so neither can fire
    // after the socket is deleted.
    connect(drip, &QTimer::timeout, socket, [socket, drip, sent, body = response.body] {
        if (*sent >= body.size()) {
            drip->stop();
            socket->disconnectFromHost();
            return;
        }
        socket->write(body.mid((*sent)++, 1));
    });
    drip->start(response.dripEvery);
}
