#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QDBusConnection;

// A private session bus that starts services on demand, as a desktop's bus does. Each
// service is a stand-in whose start only leaves a mark, so a test can tell whether anything
// had the bus start it. The bus runs while the object lives.
class StartableServicesBus final {
public:
    explicit StartableServicesBus(const QStringList& services);
    ~StartableServicesBus();

    StartableServicesBus(const StartableServicesBus&) = delete;
    StartableServicesBus& operator=(const StartableServicesBus&) = delete;

    // Empty when the bus could not be started.
    QString address() const { return m_address; }
    bool wasStarted(const QString& service) const;

    // Has the bus start a service of its own over `client`, and waits until it ran: by then
    // the bus has acted on everything the connection sent before. False on a timeout.
    bool settle(const QDBusConnection& client);

private:
    bool addService(const QString& service);

    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    int m_sentinels = 0;
};
