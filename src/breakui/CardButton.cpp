/*
 * The shared button base for the break card. A `Motion` eases a hover amount between 0 and 1 on
 * enter and leave, and each step of it repaints the button so subclasses can paint with the
 * current amount.
 */
#include "breakui/CardButton.h"

#include "widgets/HandCursor.h"
#include "widgets/Motion.h"

#include <QEnterEvent>
#include <QKeyEvent>

CardButton::CardButton(QWidget* parent)
    : QAbstractButton(parent), m_hover(new Motion(this, Motion::cardHover))
{
    HandCursor::apply(this);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    // `qOverload` selects the no-argument `update()`, so every animation step schedules a repaint.
    connect(m_hover, &Motion::valueChanged, this, qOverload<>(&QWidget::update));
}

double CardButton::hoverAmount() const
{
    return m_hover->value();
}

void CardButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_hovering = true;
    m_hover->animateTo(1.0);
}

void CardButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hovering = false;
    m_hover->animateTo(0.0);
}

void CardButton::keyPressEvent(QKeyEvent* event)
{
    // Ignoring the event passes the key on to the parent instead of letting `QAbstractButton`
    // handle it, which would click on Space.
    event->ignore();
}

void CardButton::keyReleaseEvent(QKeyEvent* event)
{
    event->ignore();
}
