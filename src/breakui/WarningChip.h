#pragma once

#include "widgets/Palette.h"

#include <QWidget>

// The "activity detected" line of the break countdown: a warning triangle and the text
// over a faint orange rounded background. With an empty text it paints nothing but keeps
// its size, so the card does not jump when the warning comes and goes.
class WarningChip final : public QWidget {
    Q_OBJECT

public:
    WarningChip(bool fullscreen, const Palette& palette, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString shownText() const;
    QMargins padding() const;
    int iconSize() const;
    int spacing() const;

    bool m_fullscreen;
    Palette m_palette;
    QString m_text;
};
