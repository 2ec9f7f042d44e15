/*
 * Implements Dialogs by recording each question and answering it from lists filled beforehand,
 * first in, first out.
 */
#include "widgets/fake/ScriptedDialogs.h"

#include <QWidget>

Dialogs::AlertAnswer ScriptedDialogs::alert(QWidget*, const Alert& alert)
{
    alertsShown.append(alert);
    if (whileAsking)
        whileAsking();
    // takeFirst consumes the answer, so the next alert gets the next one. An empty list gives a
    // default-constructed answer.
    return alertAnswers.isEmpty() ? AlertAnswer{} : alertAnswers.takeFirst();
}

AlertAsk* ScriptedDialogs::ask(QWidget* parent, const Alert& alert)
{
    alertsShown.append(alert);
    auto* ask = new AlertAsk(alert, parent);
    asks.append(ask);
    return ask;
}

QString ScriptedDialogs::openFile(QWidget*, const FileQuery& query)
{
    openQueries.append(query);
    if (whileAsking)
        whileAsking();
    // Same rule for pickers: each call consumes one prepared path, and once the list is empty the
    // result is an empty path.
    return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
}

QString ScriptedDialogs::saveFile(QWidget*, const FileQuery& query)
{
    saveQueries.append(query);
    if (whileAsking)
        whileAsking();
    return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
}
