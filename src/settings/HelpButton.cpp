/*
 * A small help button whose click toggles a popup frame showing its help text. The popup is built
 * afresh on each opening and deletes itself when closed. m_popover is a guarded pointer, so it
 * turns null once the popup is gone, and isPopoverOpen then reads false. setHelpText changes an
 * open popup in place through its one label; a closed one picks up the new m_text the next time it
 * is built.
 */
#include "settings/HelpButton.h"

#include "model/L.h"
#include "widgets/Fonts.h"
#include "widgets/HandCursor.h"
#include "widgets/Palette.h"
#include "widgets/Symbol.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

HelpButton::HelpButton(QWidget* parent)
    : SymbolButton(
          [](QToolButton* button) {
              button->setIcon(
                  QIcon(Symbol::pixmap(QStringLiteral("questionmark.circle"), 14,
                                       Palette::current().primary(0.4), button->devicePixelRatioF())));
          },
          parent)
{
    setAutoRaise(true);
    setIconSize(QSize(14, 14));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(L::pick(QStringLiteral("帮助"), QStringLiteral("Help")));
    HandCursor::apply(this);
    connect(this, &QToolButton::clicked, this, &HelpButton::togglePopover);
}

void HelpButton::setHelpText(const QString& text)
{
    m_text = text;
    setAccessibleName(L::pick(QStringLiteral("帮助"), QStringLiteral("Help")));
    setAccessibleDescription(text);
    // Only an open popover has a label to update; a closed one is rebuilt from m_text on the next
    // click.
    if (m_popover) {
        if (auto* label = m_popover->findChild<QLabel*>())
            label->setText(text);
    }
}

bool HelpButton::isPopoverOpen() const
{
    return m_popover && m_popover->isVisible();
}

void HelpButton::togglePopover()
{
    if (isPopoverOpen()) {
        m_popover->close();
        return;
    }
    // A popup closes on a click outside it; without replaying that click, the click on
    // this button that closed it does not open it again at once.
    auto* popover = new QFrame(this, Qt::Popup);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setAttribute(Qt::WA_NoMouseReplay);
    popover->setFrameShape(QFrame::StyledPanel);
    popover->setObjectName(QStringLiteral("helpPopover"));
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(12, 12, 12, 12);
    auto* label = new QLabel(m_text, popover);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(Fonts::callout());
    // The popover ends up 260 wide: the label's 236 plus the 12-pixel margin on each side.
    label->setFixedWidth(260 - 24);
    layout->addWidget(label);
    popover->adjustSize();

    // Centred under the button and 2 pixels below it; e.g. a 20-wide button with a 260-wide
    // popover starts at x = 10 − 130 = −120 in button coordinates.
    QPoint at = mapToGlobal(QPoint(width() / 2 - popover->width() / 2, height() + 2));
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Kept inside the screen's free area across; a popover that would run past the bottom
        // flips above the button, 2 pixels clear of its top.
        at.setX(qBound(area.left(), at.x(), area.right() - popover->width()));
        if (at.y() + popover->height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - popover->height() - 2);
    }
    popover->move(at);
    // The QPointer clears itself when the popover deletes itself on close, so no explicit reset is
    // needed.
    m_popover = popover;
    popover->show();
}
