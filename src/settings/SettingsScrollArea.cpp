#include "settings/SettingsScrollArea.h"

#include <QEvent>
#include <QScrollBar>

SettingsScrollArea::SettingsScrollArea(QWidget* parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
}

void SettingsScrollArea::setContent(QWidget* content)
{
    setWidget(content);
    content->installEventFilter(this);
}

bool SettingsScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    // The scroll view alone would keep its old size hint: rows shown or hidden inside the
    // page change what the window should be.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

QSize SettingsScrollArea::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    // Styles change sizes when they polish a widget, which otherwise waits for the show.
    widget()->ensurePolished();
    const QSize content = widget()->sizeHint();
    const int frame = 2 * frameWidth();
    // Wrapped texts grow taller as the page gets narrower: ask for the height at the
    // width the page has, or, before it is shown, the settings window's width; measured
    // as if the scroll bar took its room, so that a page that just fits never shows one.
    const int scrollBar = verticalScrollBar()->sizeHint().width();
    const int width =
        isVisible() ? viewport()->width() + (verticalScrollBar()->isVisible() ? scrollBar : 0) : kPageWidth;
    const int height =
        widget()->hasHeightForWidth() ? widget()->heightForWidth(width - scrollBar) : content.height();
    return {content.width() + frame + scrollBar, height + frame};
}

QSize SettingsScrollArea::minimumSizeHint() const
{
    return {QScrollArea::minimumSizeHint().width(), 120};
}
