/*
 * An alert asked without waiting and ended at most once: finish sets the flag and schedules
 * deletion, after which setAlert, withdraw and answer do nothing.
 */
#include "widgets/AlertAsk.h"

AlertAsk::AlertAsk(const Dialogs::Alert& alert, QObject* parent) : QObject(parent), m_alert(alert) {}

void AlertAsk::setAlert(const Dialogs::Alert& alert)
{
    if (m_finished)
        return;
    m_alert = alert;
    Q_EMIT alertChanged();
}

void AlertAsk::withdraw()
{
    if (finish())
        Q_EMIT withdrawn();
}

void AlertAsk::answer(const Dialogs::AlertAnswer& answer)
{
    if (finish())
        Q_EMIT answered(answer);
}

bool AlertAsk::finish()
{
    if (m_finished)
        return false;
    m_finished = true;
    deleteLater();
    return true;
}
