#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

class QDBusMessage;

// Who owns a well-known name on a bus, followed as it changes. Finding out never starts
// the name's service: the owner is asked of the bus itself, and the calls made through
// methodCall() reach only the owner of the moment. A call to an unowned name would have
// the bus start its service, and a desktop service (the portal above all) brings a crowd
// of others that the user never asked for.
class BusNameOwner final : public QObject {
    Q_OBJECT

public:
    BusNameOwner(QDBusConnection bus, QString name, QObject* parent = nullptr);

    // The owner's unique name; empty while the name has none, or before the bus answered.
    const QString& owner() const { return m_owner; }

    // A method call to the name that the bus answers with an error, rather than starting
    // the service, should the name have no owner when it arrives.
    QDBusMessage methodCall(const QString& path, const QString& interface, const QString& method) const;

Q_SIGNALS:
    // The first answer (empty when the name has no owner), then every change of owner.
    void ownerChanged(const QString& owner);

private:
    void take(const QString& owner);

    QString m_name;
    QString m_owner;
    bool m_known = false;      // an owner, or its absence, has been reported
    bool m_changeSeen = false; // an owner change arrived: the first answer may be older
};
