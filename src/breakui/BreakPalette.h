#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QRectF>

// The colours of the break surfaces for one appearance: the named colours (orange, green,
// gray), the foreground colours and the floating card's background.
class BreakPalette final {
public:
    explicit BreakPalette(bool dark);

    // The appearance of the running application: dark when its window colour is dark.
    static BreakPalette current();

    bool isDark() const { return m_dark; }
    QColor orange() const;
    QColor green() const;
    QColor gray() const;
    QColor primary() const;
    QColor secondary() const;
    QColor cardBackground() const;
    QColor cardBorder() const;

    // `color` at opacity `opacity` (multiplied with the colour's own alpha).
    static QColor withOpacity(QColor color, double opacity);
    // A slight vertical gradient: a lighter tint at the top down to the colour itself.
    static QLinearGradient gradient(const QColor& color, const QRectF& rect);

private:
    bool m_dark;
};
