#pragma once

#include "model/AppConfig.h"
#include "settings/ReminderListEditor.h"
#include "settings/SettingsPage.h"

#include <QList>

class AppState;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class RevealBox;
class SettingsCard;
class SettingsRow;
class SoundRow;
struct SettingsServices;

// The Reminders page: the alert sound, the pre-break notification with its lead times,
// and the list of reminder messages shown with the alert and the break.
class ReminderTab final : public SettingsPage {
    Q_OBJECT

public:
    // Lead times offered for the pre-break notice, in seconds.
    static const QList<int>& leadTimeOptions();

    explicit ReminderTab(SettingsServices& services, QWidget* parent = nullptr);

    void refresh() override;

    const ReminderListEditor& editor() const { return m_editor; }
    int messageRows() const { return static_cast<int>(m_rows.size()); }
    QLabel* messageLabel(int index) const { return m_rows.at(index).text; }
    // The message's edit field (hidden while the message is not edited).
    QLineEdit* messageEdit(int index) const;
    QToolButton* messageDelete(int index) const { return m_rows.at(index).remove; }
    bool notificationsDenied() const { return m_notifDenied; }

    void beginEdit(int index);
    void saveEdit();
    void cancelEdit();
    void deleteMessage(int index);
    void addReminder();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct MessageRow {
        // The row grows into the list and shrinks out of it.
        RevealBox* box = nullptr;
        QWidget* widget = nullptr;
        QWidget* divider = nullptr;
        QWidget* rule = nullptr;
        QLabel* bullet = nullptr;
        QLabel* text = nullptr;
        QLineEdit* edit = nullptr;
        QToolButton* remove = nullptr;
    };
    struct LeadTimeRow {
        QWidget* widget = nullptr;
        QLabel* label = nullptr;
        QComboBox* picker = nullptr;
        QToolButton* preview = nullptr;
    };
    LeadTimeRow leadTimeRow(qint64 AppConfig::*field, bool isLong);
    void showLeadTime(const LeadTimeRow& row, qint64 seconds, const QString& label);
    void checkPermission();
    void setNotificationsDenied(bool denied);
    void refreshMessages();
    void addMessageRow();
    // Takes the row out of the list; it shrinks away and is deleted.
    void dropMessageRow(int index);
    int rowIndex(const RevealBox* box) const;

    SettingsServices& m_services;
    AppState& m_state;
    QLabel* m_alertHeader = nullptr;
    SoundRow* m_sound = nullptr;
    SettingsRow* m_notice = nullptr;
    QLabel* m_noticeHint = nullptr;
    QLabel* m_deniedWarning = nullptr;
    LeadTimeRow m_normalLead;
    LeadTimeRow m_longLead;
    QLabel* m_messagesHeader = nullptr;
    QLabel* m_listHint = nullptr;
    QLabel* m_plus = nullptr;
    SettingsCard* m_messageCard = nullptr;
    QVBoxLayout* m_messageLayout = nullptr;
    QList<MessageRow> m_rows;
    QLineEdit* m_newReminder = nullptr;
    QToolButton* m_addButton = nullptr;
    ReminderListEditor m_editor;
    bool m_notifDenied = false;
};
