/*
 * A session object that, when the client calls Close, appends its path to the shared closed list,
 * unregisters itself and schedules its own deletion.
 */
#include "FakePortalSession.h"

#include <QDBusConnection>

FakePortalSession::FakePortalSession(QString path, QStringList& closed, QObject* parent)
    : QObject(parent), m_path(std::move(path)), m_closed(closed)
{
}

void FakePortalSession::Close()
{
    m_closed << m_path;
    connection().unregisterObject(m_path);
    deleteLater();
}
