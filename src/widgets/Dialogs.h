#pragma once

#include <QString>
#include <QStringList>

class AlertAsk;
class QWidget;

// The modal questions our windows ask: alerts (optionally with a checkbox and a password
// field) and the file pickers. Windows ask through this interface so that a test can
// answer in advance, or later for an alert that does not wait; `SystemDialogs` shows the
// real ones.
class Dialogs {
public:
    enum class Style { information, warning, critical };

    struct Alert {
        QString message;
        QString informativeText;
        Style style = Style::information;
        // Button titles, the first one the default; empty gives a single "OK".
        QStringList buttons;
        // A checkbox under the texts, when it has a title.
        QString checkboxTitle;
        bool checkboxChecked = false;
        // A password field above the checkbox, focused when the alert opens.
        bool askPassword = false;
        QString passwordPlaceholder;
    };

    struct AlertAnswer {
        // Index of the chosen button in `Alert::buttons` (0 for the single "OK"); -1 when
        // the alert was closed without a choice.
        int button = -1;
        bool checked = false;
        QString password;
    };

    struct FileQuery {
        QString title;
        // The folder to start in and, for saving, the proposed file name.
        QString directory;
        QString fileName;
        // Name filters as the toolkit writes them ("Restbeacon data (*.rbdata)").
        QStringList nameFilters;
        // Appended to a saved name that has no suffix ("png").
        QString defaultSuffix;
    };

    virtual ~Dialogs() = default;

    virtual AlertAnswer alert(QWidget* parent, const Alert& alert) = 0;
    // Opens the alert and returns at once; the ask, owned by `parent`, reports the answer.
    virtual AlertAsk* ask(QWidget* parent, const Alert& alert) = 0;
    // The chosen path, or the empty text when the user cancelled.
    virtual QString openFile(QWidget* parent, const FileQuery& query) = 0;
    virtual QString saveFile(QWidget* parent, const FileQuery& query) = 0;
};
