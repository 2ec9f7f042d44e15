#pragma once

#include <QString>

class QAction;
class QMenu;
class QUrl;

// "Donate": the maker's web site in the default browser. A build that names no web site
// has no such entry.
class DonateLink final {
public:
    DonateLink() = delete;

    // "捐赠支持" / "Donate".
    static QString title();
    // Appends the entry to `menu` when `website` is an address; null otherwise.
    static QAction* addTo(QMenu& menu, const QUrl& website);
};
