#pragma once

#include "settings/SymbolButton.h"

#include <QPointer>

class QFrame;
class QLabel;

// The small "?" button next to a setting. A click opens a popover under it with the help
// text; a click anywhere else (the button included) closes it.
class HelpButton final : public SymbolButton {
    Q_OBJECT

public:
    explicit HelpButton(QWidget* parent = nullptr);

    void setHelpText(const QString& text);
    QString helpText() const { return m_text; }
    bool isPopoverOpen() const;
    // The open popover, for tests; null while closed.
    QFrame* popover() const { return m_popover; }

private:
    void togglePopover();

    QString m_text;
    QPointer<QFrame> m_popover;
};
