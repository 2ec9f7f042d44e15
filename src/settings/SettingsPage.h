#pragma once

#include <QWidget>

// One page of the settings window. A page edits `AppState`'s settings directly; when the
// settings change (the language among them) the window asks the page to show the new
// values and texts in place, so a drag, an edit or a recording in progress survives.
class SettingsPage : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    // Show the current settings, texts and colours (also after an appearance change); runs
    // with the page's own signals blocked where a programmatic set would otherwise write
    // back.
    virtual void refresh() = 0;
};
