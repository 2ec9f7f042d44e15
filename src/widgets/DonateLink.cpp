/*
 * A menu entry that opens the given web site.
 */
#include "widgets/DonateLink.h"

#include "model/L.h"

#include <QDesktopServices>
#include <QMenu>
#include <QUrl>

QString DonateLink::title()
{
    return L::pick(QStringLiteral("捐赠支持"), QStringLiteral("Donate"));
}

QAction* DonateLink::addTo(QMenu& menu, const QUrl& website)
{
    if (!website.isValid())
        return nullptr;
    QAction* action = menu.addAction(title());
    // The address is captured by value, and with the menu as context the connection ends when the
    // menu goes.
    QObject::connect(action, &QAction::triggered, &menu, [website] { QDesktopServices::openUrl(website); });
    return action;
}
