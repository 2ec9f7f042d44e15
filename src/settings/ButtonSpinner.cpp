/*
 * Turns a button's icon into a spinning wheel. The object is parented to the button, so it lives
 * as long as the button does. It reuses BusySpinner's step, interval and paintWheel, painting each
 * frame into a pixmap that becomes the icon. An event filter on the button starts or stops the
 * timer on show and hide, and repaints the frame when the enabled state or palette changes.
 */
#include "settings/ButtonSpinner.h"

#include "settings/BusySpinner.h"

#include <QAbstractButton>
#include <QEvent>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

ButtonSpinner::ButtonSpinner(QAbstractButton* button, int side)
    : QObject(button), m_button(button), m_side(side)
{
    // The same interval and step as BusySpinner make both wheels turn alike.
    m_timer.setInterval(BusySpinner::kStepInterval);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + BusySpinner::kStepDegrees) % 360;
        paintFrame();
    });
    button->installEventFilter(this);
}

void ButtonSpinner::setSpinning(bool spinning)
{
    // Repeated calls with the same state do nothing, so the icon is not cleared or set again.
    if (spinning == m_spinning)
        return;
    m_spinning = spinning;
    if (spinning) {
        // Setting the icon size to the frame's side keeps the pixmap from being scaled.
        m_button->setIconSize(QSize(m_side, m_side));
        paintFrame();
    } else {
        m_button->setIcon(QIcon());
    }
    // After either change, this starts or stops the timer by whether the button is visible.
    followVisibility();
}

bool ButtonSpinner::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
        // Events pass on unchanged, because the filter returns the base result.
        followVisibility();
        break;
    case QEvent::EnabledChange:
    case QEvent::PaletteChange:
        // Repainting here lets the wheel's colour follow the enabled state and palette between
        // timer steps.
        if (m_spinning)
            paintFrame();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ButtonSpinner::followVisibility()
{
    if (m_spinning && m_button->isVisible())
        m_timer.start();
    else
        m_timer.stop();
}

void ButtonSpinner::paintFrame()
{
    const qreal ratio = m_button->devicePixelRatioF();
    // The pixmap is sized in device pixels. Example: side 14 at ratio 2 gives 28×28 pixels shown
    // at 14×14.
    QPixmap frame(QSize(m_side, m_side) * ratio);
    frame.setDevicePixelRatio(ratio);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    // The button's own text colour, dimmed with it while the button is disabled.
    const QPalette::ColorGroup group = m_button->isEnabled() ? QPalette::Active : QPalette::Disabled;
    BusySpinner::paintWheel(painter, QRectF(0, 0, m_side, m_side), m_angle,
                            m_button->palette().color(group, QPalette::ButtonText));
    // The painter must end before the pixmap is handed to QIcon.
    painter.end();
    QIcon icon;
    icon.addPixmap(frame, QIcon::Normal);
    // Giving the Disabled mode the same frame stops QIcon from making its own greyed version; the
    // colour group above already dims it.
    icon.addPixmap(frame, QIcon::Disabled);
    m_button->setIcon(icon);
}
