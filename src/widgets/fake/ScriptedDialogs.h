#pragma once

#include "widgets/AlertAsk.h"
#include "widgets/Dialogs.h"

#include <QList>
#include <QPointer>

#include <functional>

// Dialogs answered in advance, in order, recording every question. With no answer left an
// alert is closed without a choice and a file picker is cancelled. `whileAsking`, when set,
// runs while each question is open, as the user's other clicks would during a real dialog.
// An alert that does not wait stays open in `asks` until the test answers it.
class ScriptedDialogs final : public Dialogs {
public:
    AlertAnswer alert(QWidget* parent, const Alert& alert) override;
    AlertAsk* ask(QWidget* parent, const Alert& alert) override;
    QString openFile(QWidget* parent, const FileQuery& query) override;
    QString saveFile(QWidget* parent, const FileQuery& query) override;

    std::function<void()> whileAsking;
    QList<AlertAnswer> alertAnswers;
    QStringList openAnswers;
    QStringList saveAnswers;

    QList<Alert> alertsShown;
    // Every ask, in order; answered or withdrawn ones are gone (null).
    QList<QPointer<AlertAsk>> asks;
    QList<FileQuery> openQueries;
    QList<FileQuery> saveQueries;
};
