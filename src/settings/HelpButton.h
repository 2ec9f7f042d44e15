#pragma once

#include <QPointer>
#include <QToolButton>

class QFrame;
class QLabel;

// The small "?" button next to a setting. A click opens a popover under it with the help
// text; a click anywhere else (the button included) closes it.
class HelpButton final : public QToolButton {
    Q_OBJECT

public:
    explicit HelpButton(QWidget* parent = nullptr);

    void setHelpText(const QString& text);
    QString helpText() const { return m_text; }
    bool isPopoverOpen() const;
    // The open popover, for tests; null while closed.
    QFrame* popover() const { return m_popover; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void togglePopover();
    void updateIcon();

    QString m_text;
    QPointer<QFrame> m_popover;
};
