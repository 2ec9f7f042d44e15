/*
 * Runs a private session bus whose service directory holds one activation file per named service.
 * Each file starts its service by touching a marker of the same name in the folder, and wasStarted
 * looks for that marker. Setup stops at the first failure, leaving the address empty. settle adds
 * a fresh sentinel service, asks the bus for it, and waits until its marker appears.
 */
#include "StartableServicesBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QTest>

namespace {
bool write(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}
} // namespace

StartableServicesBus::StartableServicesBus(const QStringList& services)
{
    // Without the services directory nothing could be activated, so construction ends with no
    // daemon started.
    if (!QDir().mkpath(m_dir.filePath(QStringLiteral("services"))))
        return;
    for (const QString& service : services) {
        if (!addService(service))
            return;
    }
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    // The policy lets any client own any name and send to any destination, so test services need
    // no further rules.
    if (!write(config,
               "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
               "<servicedir>" +
                   m_dir.filePath(QStringLiteral("services")).toUtf8() +
                   "</servicedir><policy context=\"default\"><allow send_destination=\"*\" "
                   "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>"))
        return;
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                    QStringLiteral("--config-file=") + config});
    // With --print-address the daemon writes its address as its first line; if nothing arrives
    // within ten seconds, the address stays empty.
    if (m_daemon.waitForReadyRead(10000))
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

StartableServicesBus::~StartableServicesBus()
{
    m_daemon.kill();
    m_daemon.waitForFinished();
}

bool StartableServicesBus::wasStarted(const QString& service) const
{
    // The marker exists only once the bus has run the service's Exec line.
    return QFile::exists(m_dir.filePath(service));
}

bool StartableServicesBus::addService(const QString& service)
{
    return write(m_dir.filePath(QStringLiteral("services/") + service + QStringLiteral(".service")),
                 "[D-BUS Service]\nName=" + service.toUtf8() + "\nExec=/usr/bin/touch " +
                     m_dir.filePath(service).toUtf8() + "\n");
}

bool StartableServicesBus::settle(const QDBusConnection& client)
{
    // A new sentinel each time: the bus waits for a started service to take its name, and
    // until it gives up it starts no second copy.
    const QString sentinel = QStringLiteral("test.Sentinel%1").arg(++m_sentinels);
    if (!addService(sentinel))
        return false;
    const QDBusMessage wake =
        QDBusMessage::createMethodCall(sentinel, QStringLiteral("/"), sentinel, QStringLiteral("Ping"));
    // Only the activation request matters, so no reply is awaited.
    client.call(wake, QDBus::NoBlock);
    return QTest::qWaitFor([this, sentinel] { return wasStarted(sentinel); });
}
