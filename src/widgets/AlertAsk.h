#pragma once

#include "widgets/Dialogs.h"

#include <QObject>

// One alert asked without waiting: the asker goes on while it is open. The asker may give
// it new texts (the language changed) or withdraw it; whoever shows it reports the
// user's answer. Either ends it: it reports at most once, then goes away.
class AlertAsk final : public QObject {
    Q_OBJECT

public:
    AlertAsk(const Dialogs::Alert& alert, QObject* parent);

    const Dialogs::Alert& alert() const { return m_alert; }
    // New texts for the open alert.
    void setAlert(const Dialogs::Alert& alert);
    // Closes the alert with no answer reported.
    void withdraw();
    // The user's choice; anything after the first answer or a withdrawal is ignored.
    void answer(const Dialogs::AlertAnswer& answer);

Q_SIGNALS:
    void alertChanged();
    void withdrawn();
    void answered(const Dialogs::AlertAnswer& answer);

private:
    // Ends the ask: nothing more is reported, and it goes away.
    bool finish();

    Dialogs::Alert m_alert;
    bool m_finished = false;
};
