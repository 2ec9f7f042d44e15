#include "settings/MarkSwap.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QStyle>

namespace {
QGraphicsOpacityEffect* fadeOf(QWidget* widget)
{
    auto* effect = new QGraphicsOpacityEffect(widget);
    // Only a fade in progress draws through the effect; at rest the widget draws as usual.
    effect->setEnabled(false);
    widget->setGraphicsEffect(effect);
    return effect;
}
} // namespace

MarkSwap::MarkSwap(QWidget* control, QWidget* mark, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), m_control(control), m_mark(mark), m_alignment(alignment),
      m_motion(new Motion(this, Motion::platformDefault())), m_controlFade(fadeOf(control)),
      m_markFade(fadeOf(mark))
{
    control->setParent(this);
    mark->setParent(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_motion, &Motion::valueChanged, this, &MarkSwap::apply);
    connect(m_motion, &Motion::finished, this, &MarkSwap::apply);
    place();
}

void MarkSwap::setMarked(bool marked, Motion::Spec spec)
{
    m_motion->animateTo(marked ? 1.0 : 0.0, spec);
    apply();
}

void MarkSwap::setMarkedNow(bool marked)
{
    m_motion->setValue(marked ? 1.0 : 0.0);
    apply();
}

QSize MarkSwap::sizeHint() const
{
    return m_control->sizeHint().expandedTo(m_mark->sizeHint());
}

QSize MarkSwap::minimumSizeHint() const
{
    return sizeHint();
}

bool MarkSwap::event(QEvent* event)
{
    // A new text in the control or the mark changes the room the pair needs. Set while the
    // pair was off screen, no request came: coming on screen, it measures afresh.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) {
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

void MarkSwap::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void MarkSwap::apply()
{
    place();
    update();
}

void MarkSwap::place()
{
    const double shown = m_motion->value();
    const bool marking = m_motion->target() > 0.0;
    m_control->setVisible(shown < 1.0);
    m_mark->setVisible(shown > 0.0);
    m_control->setAttribute(Qt::WA_TransparentForMouseEvents, marking);
    m_controlFade->setOpacity(1.0 - shown);
    m_controlFade->setEnabled(shown > 0.0 && shown < 1.0);
    m_markFade->setOpacity(shown);
    m_markFade->setEnabled(shown > 0.0 && shown < 1.0);
    for (QWidget* widget : {m_control, m_mark}) {
        const QSize size = widget->sizeHint().boundedTo(this->size());
        widget->setGeometry(QStyle::alignedRect(layoutDirection(), m_alignment, size, rect()));
    }
}
