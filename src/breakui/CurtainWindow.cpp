#include "breakui/CurtainWindow.h"

#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

CurtainWindow::CurtainWindow(QScreen* screen, QWidget* content)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint)
{
    setObjectName(QStringLiteral("curtainWindow"));
    // Painted black at 0.75 with alpha: a compositor blends it over the desktop; without
    // one the premultiplied black shows as an opaque black curtain, which still hides
    // the desktop and keeps the card readable.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    if (screen) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content, 0, Qt::AlignCenter);
}

void CurtainWindow::present()
{
    show();
    raise();
    activateWindow();
}

void CurtainWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, float(dimOpacity)));
}
