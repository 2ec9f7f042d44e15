/*
 * Shows the compact card in a frameless, always-on-top tool window. When translucent, the window
 * is padded by shadowMargins so a blurred shadow can be drawn around the card. placeOn sizes the
 * window to its content, asks CardPlacement where the card itself goes, and moves the window back
 * by the margins. paintEvent draws the cached shadow first, then the rounded card, and the shadow
 * is rebuilt only when the window size changes. A left press records an offset that mouse moves
 * use to drag the window until release.
 */
#include "breakui/FloatingCardWindow.h"

#include "breakui/CardPlacement.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr int shadowBlur = 12;
constexpr int shadowOffsetY = 4;
constexpr double shadowOpacity = 0.3;

// Three box blurs of the alpha channel approximate a Gaussian blur of the given radius.
void blurAlpha(QImage& image, int radius)
{
    const int width = image.width();
    const int height = image.height();
    // Box half-width is a third of the radius, at least 1; with shadowBlur 12 each average spans 9
    // pixels (4 on each side).
    const int box = qMax(1, radius / 3);
    QList<int> line;
    for (int pass = 0; pass < 3; ++pass) {
        // Each pass blurs every column first (horizontal 0), then every row. line holds a copy of
        // the pixels, so the running sum reads values not yet overwritten.
        for (int horizontal = 0; horizontal < 2; ++horizontal) {
            const int outer = horizontal ? height : width;
            const int inner = horizontal ? width : height;
            line.resize(inner);
            for (int o = 0; o < outer; ++o) {
                auto alphaAt = [&](int i) -> uchar& {
                    return horizontal ? image.scanLine(o)[i] : image.scanLine(i)[o];
                };
                for (int i = 0; i < inner; ++i)
                    line[i] = alphaAt(i);
                // The window's first sum clamps indices to the line, so the edge pixel is counted
                // again for each position before the start.
                int sum = 0;
                for (int i = -box; i <= box; ++i)
                    sum += line[qBound(0, i, inner - 1)];
                for (int i = 0; i < inner; ++i) {
                    alphaAt(i) = uchar(sum / (2 * box + 1));
                    // Slides the window one step: the pixel entering on the right is added and the
                    // one leaving on the left is dropped, both clamped to the line's ends.
                    sum += line[qMin(inner - 1, i + box + 1)] - line[qMax(0, i - box)];
                }
            }
        }
    }
}
} // namespace

FloatingCardWindow::FloatingCardWindow(QWidget* content, const Palette& palette, bool takeFocus,
                                       bool translucent)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool), m_palette(palette),
      m_takeFocus(takeFocus), m_translucent(translucent)
{
    setObjectName(QStringLiteral("floatingCardWindow"));
    setAttribute(Qt::WA_TranslucentBackground, translucent);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating, !takeFocus);
    auto* layout = new QVBoxLayout(this);
    // The content sits inside the shadow margins, so the window is always the card's size plus the
    // margins.
    layout->setContentsMargins(shadowMargins());
    // The window follows its content's size; Qt keeps the top-left corner, so the top
    // edge stays put when the card grows or shrinks.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(content);
}

QMargins FloatingCardWindow::shadowMargins() const
{
    // An opaque window draws no shadow, so it needs no margins.
    if (!m_translucent)
        return {};
    // Blur plus 2 on each side, shifted down by the offset: 14 left and right, 10 at the top, 18
    // at the bottom.
    return {shadowBlur + 2, shadowBlur + 2 - shadowOffsetY, shadowBlur + 2, shadowBlur + 2 + shadowOffsetY};
}

QRect FloatingCardWindow::cardGeometry() const
{
    return geometry().marginsRemoved(shadowMargins());
}

void FloatingCardWindow::placeOn(QScreen* screen, BreakPosition position)
{
    if (screen)
        setScreen(screen);
    // The window is sized to its current content first, so the card size taken from size() is
    // current.
    adjustSize();
    const QSize card = size().shrunkBy(shadowMargins());
    // Without a screen, the area is the card's own rectangle at (0, 0).
    const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), card);
    const QPoint origin = CardPlacement::origin(position, available, card);
    // The window starts the left and top margins earlier than the card, so the card itself lands
    // at the computed origin.
    move(origin - QPoint(shadowMargins().left(), shadowMargins().top()));
}

void FloatingCardWindow::setCardPalette(const Palette& palette)
{
    m_palette = palette;
    update();
}

void FloatingCardWindow::present()
{
    show();
    raise();
    if (m_takeFocus)
        activateWindow();
}

const QImage& FloatingCardWindow::shadow()
{
    // The image is cached per window size; repaints at an unchanged size reuse the blurred image.
    if (m_shadow.size() == size())
        return m_shadow;
    QImage alpha(size(), QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter painter(&alpha);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        // The card shape is shifted down by shadowOffsetY before blurring, which matches the
        // bottom margin being larger than the top.
        card.addRoundedRect(QRectF(rect().marginsRemoved(shadowMargins())).translated(0, shadowOffsetY),
                            cornerRadius, cornerRadius);
        // Alpha is int(255 * 0.3) = 76 before the blur spreads it.
        painter.fillPath(card, QColor(0, 0, 0, int(255 * shadowOpacity)));
    }
    blurAlpha(alpha, shadowBlur);
    m_shadow = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    m_shadow.fill(Qt::transparent);
    QPainter painter(&m_shadow);
    painter.drawImage(0, 0, alpha);
    return m_shadow;
}

void FloatingCardWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_translucent) {
        // Without a compositor alpha is ignored, so the background is forced fully opaque and a
        // square 1-pixel border is drawn inside the window's edge.
        QColor background = m_palette.cardBackground();
        background.setAlpha(255);
        painter.fillRect(rect(), background);
        painter.setPen(m_palette.cardBorder());
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(0, 0, shadow());
    QPainterPath card;
    // A half-pixel inset centres the 1-pixel border stroke on whole pixels inside the card area.
    card.addRoundedRect(QRectF(rect().marginsRemoved(shadowMargins())).adjusted(0.5, 0.5, -0.5, -0.5),
                        cornerRadius, cornerRadius);
    painter.fillPath(card, m_palette.cardBackground());
    painter.setPen(QPen(m_palette.cardBorder(), 1));
    painter.drawPath(card);
}

void FloatingCardWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // This is the offset from the window's frame corner to the pointer. Moving to the pointer
        // minus this offset keeps the grabbed point under the pointer.
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void FloatingCardWindow::mouseMoveEvent(QMouseEvent* event)
{
    // The window moves only after a left press set the offset, and only while the left button is
    // still held.
    if (m_dragOffset && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - *m_dragOffset);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void FloatingCardWindow::mouseReleaseEvent(QMouseEvent* event)
{
    // Any button release ends the drag.
    m_dragOffset.reset();
    QWidget::mouseReleaseEvent(event);
}
