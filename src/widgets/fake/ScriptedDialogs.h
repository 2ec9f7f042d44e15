#pragma once

#include "widgets/Dialogs.h"

#include <QList>

// Dialogs answered in advance, in order, recording every question. With no answer left an
// alert is closed without a choice and a file picker is cancelled.
class ScriptedDialogs final : public Dialogs {
public:
    AlertAnswer alert(QWidget* parent, const Alert& alert) override;
    QString openFile(QWidget* parent, const FileQuery& query) override;
    QString saveFile(QWidget* parent, const FileQuery& query) override;

    QList<AlertAnswer> alertAnswers;
    QStringList openAnswers;
    QStringList saveAnswers;

    QList<Alert> alertsShown;
    QList<FileQuery> openQueries;
    QList<FileQuery> saveQueries;
};
