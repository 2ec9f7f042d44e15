#pragma once

#include <QString>
#include <QVariantMap>

// The icon a desktop notice of ours carries: the theme's "restbeacon" when the program is
// installed, else the program's window icon written once to a PNG in the cache folder
// (a program run from its build folder has no theme icon), as a file:// address.
// Empty while neither exists.
class NoticeIcon final {
public:
    NoticeIcon() = delete;

    static QString reference();
    // The app_icon argument of a notice for `reference` (the installed "restbeacon" when
    // empty). A file also goes in as the notice's image: some servers show only that.
    static QString forNotice(const QString& reference, QVariantMap& hints);
    // Where the written icon goes.
    static QString cachedIconPath();
};
