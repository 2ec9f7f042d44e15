#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

// Opens the program's windows by identifier ("preferences", "helpguide", "stats",
// "onboarding", "update"). Only windows that exist are registered, and the panel offers
// only what `has()` confirms. An open window is raised instead of opened twice.
class WindowRouter final : public QObject {
    Q_OBJECT

public:
    using Factory = std::function<QWidget*()>;

    explicit WindowRouter(QObject* parent = nullptr) : QObject(parent) {}

    void registerWindow(const QString& identifier, Factory factory);
    bool has(const QString& identifier) const { return m_factories.contains(identifier); }
    // Opens (or raises) the window and brings it to the user; false for an identifier
    // without a window.
    bool open(const QString& identifier);
    // The open window of `identifier`, or nullptr.
    QWidget* window(const QString& identifier) const { return m_open.value(identifier); }
    // Closes the window if it is open; nothing otherwise.
    void close(const QString& identifier);

Q_SIGNALS:
    // A window was opened or raised for the user.
    void windowOpened(const QString& identifier);

private:
    QHash<QString, Factory> m_factories;
    QHash<QString, QPointer<QWidget>> m_open;
};
