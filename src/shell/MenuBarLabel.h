#pragma once

#include <QObject>
#include <QPoint>

class AppState;
class DesktopPointer;
class QMenu;
class QSystemTrayIcon;

// The tray icon: its glyph and tooltip follow the phase of the break cycle (a variant set
// in development builds) and the tooltip the interface language, a click opens the panel,
// and its context menu carries the program's commands.
class MenuBarLabel final : public QObject {
    Q_OBJECT

public:
    MenuBarLabel(AppState& state, DesktopPointer& pointer, bool isDevelopment, QObject* parent = nullptr);
    ~MenuBarLabel() override;

    QSystemTrayIcon& trayIcon() const { return *m_tray; }
    // The menu the tray shows on a right click; the application fills it.
    QMenu& contextMenu() const { return *m_menu; }
    QString currentSymbol() const { return m_symbol; }

    // Shows the icon, again after its tray host came back.
    void show();
    // Empties the context menu for the application to fill. Where a click on the icon opens
    // the menu, and so never reaches the panel, its first entry opens the panel.
    void beginMenu();

Q_SIGNALS:
    // The icon was clicked; `position` is where, in global coordinates, or null where that
    // is not known (the tray did not say, and the pointer is not known truly).
    void clicked(QPoint position);

private:
    void refresh();

    AppState& m_state;
    DesktopPointer& m_pointer;
    bool m_isDevelopment;
    QMenu* m_menu;
    QSystemTrayIcon* m_tray;
    QString m_symbol;
};
