#pragma once

#include "breakui/CardButton.h"

#include <QColor>
#include <QFont>

// The large call to action of the card ("OK, I'll take a break", "I'm back", "Got it"):
// a white title over a rounded gradient of the given colour, with the quick-confirm
// shortcut at the trailing edge when one is shown.
class PrimaryActionButton final : public CardButton {
    Q_OBJECT

public:
    struct Metrics {
        QFont titleFont;
        QFont shortcutFont;
        int verticalPadding = 0;
        int shortcutMargin = 0;
        int maximumWidth = 0; // 0: as wide as the space offered
        static Metrics fullscreen();
        static Metrics compact();
    };

    PrimaryActionButton(const QString& title, const QColor& color, const Metrics& metrics,
                        QWidget* parent = nullptr);

    // Empty: no shortcut text.
    void setShortcutText(const QString& text);
    QString shortcutText() const { return m_shortcutText; }
    QColor color() const { return m_color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Where the title is drawn: centred on the button unless the shortcut is in the way.
    QRectF titleRect() const;
    // The title as drawn: shortened with "…" when even that space is too narrow.
    QString shownTitle() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    Metrics m_metrics;
    QString m_shortcutText;
};
