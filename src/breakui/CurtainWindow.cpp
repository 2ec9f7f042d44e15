#include "breakui/CurtainWindow.h"

#include "widgets/WindowPlatform.h"

#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

CurtainWindow::CurtainWindow(QScreen* screen, QWidget* content, bool translucent)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint),
      m_translucent(translucent)
{
    setObjectName(QStringLiteral("curtainWindow"));
    setAttribute(Qt::WA_TranslucentBackground, translucent);
    // paintEvent sets every pixel itself: no background fill or clearing beforehand,
    // which on a full screen costs as much as the paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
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
    // A Wayland compositor ignores window positions: the one placement a client can ask for
    // is full screen on an output, and Qt names the output of the screen the window has when
    // its native window is made (set in the constructor).
    if (WindowPlatform::isWayland())
        showFullScreen();
    else
        show();
    raise();
    activateWindow();
}

void CurtainWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, m_translucent ? float(dimOpacity) : 1.0f));
}
