/*
 * Keeps one factory per identifier and at most one live window per identifier. QPointer makes a
 * window that deleted itself read as null, so the next open() builds it again.
 */
#include "shell/WindowRouter.h"

void WindowRouter::registerWindow(const QString& identifier, Factory factory)
{
    // A second registration replaces the earlier factory.
    m_factories.insert(identifier, std::move(factory));
}

bool WindowRouter::open(const QString& identifier)
{
    const auto factory = m_factories.constFind(identifier);
    if (factory == m_factories.constEnd())
        return false;
    // operator[] adds a null entry for an identifier not yet opened; the entry stays null if the
    // factory fails.
    QPointer<QWidget>& window = m_open[identifier];
    if (!window) {
        window = (*factory)();
        if (!window)
            return false;
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    Q_EMIT windowOpened(identifier);
    return true;
}

void WindowRouter::close(const QString& identifier)
{
    // The window deletes itself on close; the next open() builds a new one.
    if (const QPointer<QWidget> window = m_open.take(identifier))
        window->close();
}
