/*
 * Serves scripted holiday answers from a local socket, either plain TCP or TLS. Tests fill the
 * path-to-reply map with script() before the client connects. accept() wires up each new socket,
 * and serve() gathers the request head across reads, records the path and writes whatever the
 * path's mode calls for. makeSelfSigned builds an EC key and a self-signed certificate with
 * OpenSSL and passes them to Qt as PEM text, for the TLS constructor to install.
 */
#include "FakeHolidayServer.h"

#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

// Copies the memory BIO's bytes into a QByteArray, which owns its own copy, so the caller can free
// the BIO right after.
QByteArray bioText(BIO* bio)
{
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, static_cast<qsizetype>(size));
}

void addExtension(X509* cert, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is both issuer and subject, as a self-signed one needs for extensions that
    // refer to the issuer.
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    // -1 appends at the end; X509_add_ext stores a copy, so the local extension is freed here.
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

} // namespace

FakeHolidayServer::Identity FakeHolidayServer::makeSelfSigned()
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // The version field counts from zero: 2 means X.509 v3, which the extensions below need.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour ago to a day from now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    // Issuer set to the subject's own name, which makes the certificate self-issued.
    X509_set_issuer_name(cert, name);
    addExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert, NID_subject_alt_name, "IP:127.0.0.1");
    X509_sign(cert, key, EVP_sha256());

    BIO* certBio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(certBio, cert);
    BIO* keyBio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(keyBio, key, nullptr, nullptr, 0, nullptr, nullptr);
    // Qt parses the PEM text into its own objects, so the BIOs and OpenSSL objects are all freed
    // afterwards.
    Identity identity{QSslCertificate(bioText(certBio), QSsl::Pem), QSslKey(bioText(keyBio), QSsl::Ec)};
    BIO_free(certBio);
    BIO_free(keyBio);
    X509_free(cert);
    EVP_PKEY_free(key);
    return identity;
}

FakeHolidayServer::FakeHolidayServer(const Identity* tls, QObject* parent)
    : QObject(parent), m_tls(tls != nullptr)
{
    if (tls) {
        auto server = std::make_unique<QSslServer>();
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(tls->certificate);
        configuration.setPrivateKey(tls->key);
        server->setSslConfiguration(configuration);
        m_server = std::move(server);
    } else {
        m_server = std::make_unique<QTcpServer>();
    }
    // The signal is declared on QTcpServer, which QSslServer derives from, so one connection
    // covers both kinds of server.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &FakeHolidayServer::accept);
    // The port is left to the system; baseUrl reads back the port it got.
    m_server->listen(QHostAddress::LocalHost);
}

FakeHolidayServer::~FakeHolidayServer() = default;

QString FakeHolidayServer::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2/api/holiday/year/")
        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(m_server->serverPort());
}

void FakeHolidayServer::accept()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // Parented to the server, so every socket is deleted along with it.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this] { ++m_hangUps; });
        // Bytes may already be buffered before readyRead was connected; they are served now
        // instead of waiting for a signal that may not come.
        if (socket->bytesAvailable() > 0)
            serve(socket);
    }
}

void FakeHolidayServer::serve(QTcpSocket* socket)
{
    // One reply per connection: any later data on a socket that has been served is ignored.
    if (socket->property("served").toBool())
        return;
    // The head builds up in a dynamic property across reads until the blank line that ends the
    // headers arrives.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    socket->setProperty("head", head);
    if (!head.contains("\r\n\r\n"))
        return;
    socket->setProperty("served", true);
    // A request line such as "GET /path HTTP/1.1" split on spaces: item 1 is the path, or empty if
    // the line is short.
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    const QString path = QString::fromLatin1(requestLine.value(1));
    m_requests.append(path);
    // A path that was not scripted gets 404 with body "{}".
    const Reply reply = m_replies.value(path, Reply{404, "{}", Mode::answer});

    switch (reply.mode) {
    // The request is recorded, and the socket is left open and silent.
    case Mode::stall:
        return;
    case Mode::redirectLoop:
        socket->write("HTTP/1.1 302 Found\r\nLocation: " + path.toLatin1() +
                      "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        // disconnectFromHost waits until the queued bytes are written before it closes.
        socket->disconnectFromHost();
        return;
    case Mode::endless: {
        // There is no Content-Length, so with Connection: close the body lasts until the
        // connection ends.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n");
        const QByteArray chunk(64 * 1024, ' ');
        socket->write(chunk);
        // More whenever the last part has gone out, until the client hangs up.
        connect(socket, &QTcpSocket::bytesWritten, socket, [socket, chunk] {
            // Refills only when less than one chunk is still queued, so about two chunks (128 KiB)
            // wait at most while the client reads.
            if (socket->bytesToWrite() < chunk.size())
                socket->write(chunk);
        });
        return;
    }
    case Mode::answer:
        break;
    }
    // Content-Length matches the body, and the reason phrase is fixed whatever the status.
    socket->write("HTTP/1.1 " + QByteArray::number(reply.status) +
                  " Scripted\r\nContent-Type: application/json\r\nContent-Length: " +
                  QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body);
    socket->disconnectFromHost();
}
