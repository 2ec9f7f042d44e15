#pragma once

#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>

// A session object of the fake desktop portal. It notes when the client closes it, and is
// gone then, so that its path can hold a new session.
class FakePortalSession : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")

public:
    // `closed` collects the paths of the sessions closed; it outlives the session.
    FakePortalSession(QString path, QStringList& closed, QObject* parent);

public Q_SLOTS:
    void Close();

private:
    QString m_path;
    QStringList& m_closed;
};
