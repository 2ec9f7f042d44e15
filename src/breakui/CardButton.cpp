#include "breakui/CardButton.h"
#include "widgets/HandCursor.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QVariantAnimation>

CardButton::CardButton(QWidget* parent)
    : QAbstractButton(parent), m_hoverAnimation(new QVariantAnimation(this))
{
    HandCursor::apply(this);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    m_hoverAnimation->setDuration(150);
    m_hoverAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_hoverAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_hoverAmount = value.toDouble();
        update();
    });
}

void CardButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    animateHover(true);
}

void CardButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    animateHover(false);
}

void CardButton::keyPressEvent(QKeyEvent* event)
{
    event->ignore();
}

void CardButton::keyReleaseEvent(QKeyEvent* event)
{
    event->ignore();
}

void CardButton::animateHover(bool hovering)
{
    m_hovering = hovering;
    m_hoverAnimation->stop();
    m_hoverAnimation->setStartValue(m_hoverAmount);
    m_hoverAnimation->setEndValue(hovering ? 1.0 : 0.0);
    m_hoverAnimation->start();
}
