#pragma once

#include "breakui/CardButton.h"

#include <QColor>
#include <QFont>

// The large call to action of the card ("OK, I'll take a break", "I'm back", "Got it"):
// a white title over a rounded gradient of the given colour, with the quick-confirm
// shortcut when one is shown. The title is always centred on the button; the shortcut
// sits at the trailing edge when both fit on one line, else on a line of its own under
// the title, so the two never overlap.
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
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // Where the title and the shortcut are drawn at the button's present width, each box
    // as wide as its text (the shortcut's box is empty without a shortcut).
    QRectF titleRect() const { return layoutFor(width()).title; }
    QRectF shortcutRect() const { return layoutFor(width()).shortcut; }
    // The shortcut has a line of its own under the title.
    bool isShortcutBelowTitle() const { return layoutFor(width()).stacked; }
    // The title as drawn: shortened with "…" only when the button is too narrow for it.
    QString shownTitle() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Layout {
        QRectF title;
        QRectF shortcut;
        bool stacked = false;
        int height = 0;
    };
    Layout layoutFor(int width) const;

    QColor m_color;
    Metrics m_metrics;
    QString m_shortcutText;
};
