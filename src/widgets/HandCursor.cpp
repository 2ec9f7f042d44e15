/*
 * Sets the pointing hand on one widget, which must not be null.
 */
#include "widgets/HandCursor.h"

#include <QWidget>

void HandCursor::apply(QWidget* widget)
{
    widget->setCursor(Qt::PointingHandCursor);
}
