#include "settings/SettingsScrollArea.h"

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

QSize SettingsScrollArea::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    const QSize content = widget()->sizeHint();
    const int frame = 2 * frameWidth();
    return {content.width() + frame + verticalScrollBar()->sizeHint().width(), content.height() + frame};
}

QSize SettingsScrollArea::minimumSizeHint() const
{
    return {QScrollArea::minimumSizeHint().width(), 120};
}
