#pragma once

#include "platform/RunningInstance.h"

#include <QDBusConnection>
#include <QString>

#include <chrono>

struct BuildInfo;

// Starting the program again while it runs shows the running copy's panel instead of
// doing nothing: the running copy owns a name on the session bus (the bundle identifier,
// so a development build and a release build each answer for themselves) and answers
// "ShowPanel" there; a later start asks it and exits. Should another process hold the name
// when this copy starts, this copy waits in the bus's queue for it and takes it once it is
// free. By hand (one command line):
//   dbus-send --session --print-reply --dest=app.restbeacon.Restbeacon
//             /app/restbeacon/Instance app.restbeacon.Instance.ShowPanel
class SingleInstanceService final : public RunningInstance {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.restbeacon.Instance")

public:
    static constexpr const char* kInterface = "app.restbeacon.Instance";
    static constexpr const char* kPath = "/app/restbeacon/Instance";

    static QString serviceName(const BuildInfo& build);

    SingleInstanceService(QDBusConnection sessionBus, QString serviceName, QObject* parent = nullptr);
    ~SingleInstanceService() override;

    // Offers "ShowPanel" under the service name, now or once another owner lets it go.
    // False without a session bus.
    bool publish() override;

    // Asks the copy that owns `serviceName` to show its panel. The copy may still be
    // starting (it holds the single-instance lock before it takes its name): a missing name
    // is asked again until `patience` has passed. False when no copy answered.
    static bool askToShowPanel(const QDBusConnection& sessionBus, const QString& serviceName,
                               std::chrono::milliseconds patience);

public Q_SLOTS:
    // The bus method, named as D-Bus methods are; the program listens to showPanelRequested().
    Q_SCRIPTABLE void ShowPanel();

private:
    QDBusConnection m_bus;
    QString m_serviceName;
    bool m_published = false;
};
