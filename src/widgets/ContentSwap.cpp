#include "widgets/ContentSwap.h"

#include <QBoxLayout>
#include <QWidget>

void ContentSwap::retire(QWidget* old)
{
    if (!old)
        return;
    // A button of the old content may be the one whose click got us here: it goes once
    // that click is over, and out of sight and out of the tree at once.
    old->hide();
    old->setParent(nullptr);
    old->deleteLater();
}

void ContentSwap::replace(QBoxLayout& layout, QWidget*& current, QWidget* replacement)
{
    // The layout hands back the item that held the old content; it is ours to delete.
    if (current)
        delete layout.replaceWidget(current, replacement);
    else
        layout.addWidget(replacement);
    retire(current);
    current = replacement;
}
