#pragma once

#include "settings/SettingsPage.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class AppState;
class QComboBox;
class QLabel;
class QScreen;
class QToolButton;
class SettingsRow;
class SoundRow;
struct SettingsServices;

// The Break page: where the break is shown and on which screens, confirmation before
// the break, the activity-detection sound, and a preview of the break window.
class BreakTab final : public SettingsPage {
    Q_OBJECT

public:
    // A connected screen as the picker lists it.
    struct Screen {
        QString name;
        // Stable identifier; empty when it cannot be read.
        QString uuid;
    };
    struct ScreenOption {
        QString text;
        // The identifier stored when the option is chosen; empty unsets it.
        QString tag;
        bool operator==(const ScreenOption&) const = default;
    };
    struct ScreenOptions {
        QList<ScreenOption> options;
        QString selection;
    };
    // One option per screen in order, then the stored screen when it is not connected;
    // the selection is the stored identifier, else the first screen's.
    static ScreenOptions buildScreenOptions(const QList<Screen>& screens,
                                            const std::optional<QString>& storedId);
    // The name a screen shows; "Unknown display" when it reports none.
    static QString screenDisplayName(const QString& reportedName);
    static QList<Screen> connectedScreens();

    explicit BreakTab(SettingsServices& services, QWidget* parent = nullptr);

    void refresh() override;
    // Where the screen list comes from (the connected screens unless a test says).
    void setScreenSource(std::function<QList<Screen>()> source);

    QToolButton* previewButton() const { return m_preview; }

private:
    // A chosen specific screen needs a concrete identifier: the first screen's.
    void storeFirstScreenIfNeeded();

    AppState& m_state;
    QLabel* m_header = nullptr;
    SettingsRow* m_position = nullptr;
    QComboBox* m_positionPicker = nullptr;
    QToolButton* m_preview = nullptr;
    QWidget* m_targetRow = nullptr;
    SettingsRow* m_targetLine = nullptr;
    QComboBox* m_targetPicker = nullptr;
    QWidget* m_screenLine = nullptr;
    QComboBox* m_screenPicker = nullptr;
    SettingsRow* m_confirm = nullptr;
    SoundRow* m_detectSound = nullptr;
    // Beside the activity sound: the desktop does not tell idle time.
    QLabel* m_idleMissing = nullptr;
    std::function<bool()> m_idleTimeMissing;
    bool m_targetRowShown = false;
    std::function<QList<Screen>()> m_screens = &BreakTab::connectedScreens;
};
