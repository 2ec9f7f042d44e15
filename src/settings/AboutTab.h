#pragma once

#include "settings/SettingsPage.h"
#include "settings/SettingsServices.h"

#include <QUrl>

class ButtonSpinner;
class QLabel;
class QPushButton;
class QToolButton;

// The About page: icon, name, version and a line about the program; the update check
// with its notice and last error (only where the program has an update checker); "Donate"
// and the link to the release repository (each only when the build names a valid address);
// the footer.
class AboutTab final : public SettingsPage {
    Q_OBJECT

public:
    explicit AboutTab(SettingsServices& services, QWidget* parent = nullptr);

    void refresh() override;

    // The release repository's page named by the build; empty when it is not a valid
    // web address.
    static QUrl repositoryUrl();
    static QUrl repositoryUrl(const QString& text);

private:
    void checkForUpdates();
    void openUpdate();
    void updateStatus();

    SettingsServices& m_services;
    QLabel* m_icon;
    QLabel* m_name;
    QLabel* m_subtitle;
    QLabel* m_version;
    QLabel* m_description;
    QPushButton* m_check = nullptr;
    ButtonSpinner* m_spinner = nullptr;
    QToolButton* m_notice = nullptr;
    QLabel* m_error = nullptr;
    QToolButton* m_donate = nullptr;
    QLabel* m_linkDot = nullptr;
    QToolButton* m_github = nullptr;
    QLabel* m_footerStart;
    QLabel* m_heart;
    QLabel* m_footerEnd;
};
