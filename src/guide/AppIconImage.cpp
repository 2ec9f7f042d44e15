/*
 * A fixed-size square widget that paints the icon clipped to a rounded rectangle. setShadow
 * attaches a drop-shadow effect that follows that painted shape.
 */
#include "guide/AppIconImage.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

AppIconImage::AppIconImage(const QIcon& icon, int side, double cornerRadius, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_cornerRadius(cornerRadius)
{
    setObjectName(QStringLiteral("appIcon"));
    setFixedSize(side, side);
}

void AppIconImage::setShadow(double opacity, double blur, double offsetY)
{
    // The effect follows what the widget paints, so the shadow takes the rounded shape.
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, static_cast<float>(opacity)));
    shadow->setBlurRadius(blur);
    shadow->setOffset(0, offsetY);
    // Calling this again replaces the earlier shadow, which Qt deletes.
    setGraphicsEffect(shadow);
}

void AppIconImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF square(rect());
    QPainterPath shape;
    shape.addRoundedRect(square, m_cornerRadius, m_cornerRadius);
    painter.setClipPath(shape);
    // The pixmap is requested at the device pixel ratio so that the icon stays sharp on dense
    // screens, then drawn into the logical rect.
    painter.drawPixmap(rect(), m_icon.pixmap(size(), devicePixelRatioF()));
}
