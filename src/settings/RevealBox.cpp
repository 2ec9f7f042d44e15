#include "settings/RevealBox.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>

RevealBox::RevealBox(QWidget* content, Motion::Spec spec, Entrance entrance, QWidget* parent)
    : QWidget(parent), m_content(content), m_entrance(entrance), m_motion(new Motion(this, spec, 1.0)),
      m_fade(new QGraphicsOpacityEffect(content))
{
    content->setParent(this);
    // Moving a widget hides it; the box alone decides whether it shows.
    content->show();
    // Only a fade in progress draws through the effect; at rest the content draws as usual.
    m_fade->setEnabled(false);
    content->setGraphicsEffect(m_fade);
    setSizePolicy(content->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    connect(m_motion, &Motion::valueChanged, this, &RevealBox::apply);
    connect(m_motion, &Motion::finished, this, [this] {
        apply();
        if (m_motion->value() == 0.0)
            Q_EMIT concealed();
    });
}

void RevealBox::setRevealed(bool revealed)
{
    const double target = revealed ? 1.0 : 0.0;
    // Nothing to watch while the surroundings are not on screen (a page still being
    // built): the content is simply there, or gone.
    const bool onScreen = parentWidget() && parentWidget()->isVisible();
    if (!onScreen || (m_motion->target() == target && !m_motion->isRunning())) {
        setRevealedNow(revealed);
        if (!revealed)
            Q_EMIT concealed();
        return;
    }
    // The target goes first: a box on its way in is shown from its first frame.
    m_motion->animateTo(target);
    apply();
}

void RevealBox::setRevealedNow(bool revealed)
{
    m_motion->setValue(revealed ? 1.0 : 0.0);
    apply();
}

QSize RevealBox::sizeHint() const
{
    const QSize natural = m_content->sizeHint();
    return {natural.width(), shownHeight(natural.height())};
}

QSize RevealBox::minimumSizeHint() const
{
    return {m_content->minimumSizeHint().width(), sizeHint().height()};
}

bool RevealBox::hasHeightForWidth() const
{
    return m_content->hasHeightForWidth();
}

int RevealBox::heightForWidth(int width) const
{
    return shownHeight(naturalHeight(width));
}

int RevealBox::naturalHeight(int width) const
{
    return m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : m_content->sizeHint().height();
}

int RevealBox::shownHeight(int naturalHeight) const
{
    return qRound(naturalHeight * m_motion->value());
}

bool RevealBox::event(QEvent* event)
{
    // The content changed its wish (a longer text, another font): the room follows. Changed
    // while the box was off screen, no request came: coming on screen, it measures afresh.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
        apply();
    return QWidget::event(event);
}

void RevealBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void RevealBox::apply()
{
    place();
    updateGeometry();
}

void RevealBox::place()
{
    const double value = m_motion->value();
    if (parentWidget())
        setVisible(value > 0.0 || m_motion->target() > 0.0);
    m_fade->setOpacity(value);
    m_fade->setEnabled(value < 1.0);
    const int natural = naturalHeight(width());
    const int offset = m_entrance == Entrance::slideFromTop ? -qRound((1.0 - value) * natural) : 0;
    m_content->setGeometry(0, offset, width(), natural);
}
