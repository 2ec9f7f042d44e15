#pragma once

#include "settings/SettingsPage.h"
#include "settings/SettingsServices.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QTabBar;
class QVBoxLayout;
class QScreen;

// The settings window: a tab bar over one slot holding the chosen page, and only that
// page (a page starts afresh each time it is shown). 640 wide; as tall as the page wants,
// up to a cap taken from the screen. Texts follow the language setting at once: on every
// settings change the window and its page are told to show the new values in place, and
// after an appearance change they draw their colours again.
class SettingsView final : public QWidget {
    Q_OBJECT

public:
    enum class Tab { system, rhythm, schedule, breakTab, reminders, about };

    static constexpr int kWidth = 640;
    static constexpr int kNoScreenCap = 748;
    static constexpr int kSmallestCap = 360;
    // The room kept free of the screen's available height (title bar and margins).
    static constexpr int kScreenMargin = 28 + 24;

    // The cap for a screen whose available height is given; 748 without a screen.
    static int heightCap(std::optional<int> availableHeight);
    static QString title(Tab tab);
    static QString symbol(Tab tab);

    explicit SettingsView(const SettingsServices& services, QWidget* parent = nullptr);
    ~SettingsView() override;

    Tab currentTab() const { return m_tab; }
    void setCurrentTab(Tab tab);
    // The shown page.
    SettingsPage* currentPage() const { return m_page; }
    int maxContentHeight() const { return m_maxContentHeight; }

    // Takes the cap from the current screen again and refits the window.
    void updateHeightCap();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showPage();
    void fitHeight();
    void applyLanguage();
    void retitle();
    void followScreen(QScreen* screen);
    void stepTab(int step);

    SettingsServices m_services;
    QTabBar* m_tabBar;
    QVBoxLayout* m_layout;
    QPointer<SettingsPage> m_page;
    Tab m_tab = Tab::system;
    int m_maxContentHeight = kNoScreenCap;
    QList<QMetaObject::Connection> m_screenConnections;
};
