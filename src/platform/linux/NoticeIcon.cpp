#include "platform/linux/NoticeIcon.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QStandardPaths>
#include <QUrl>

namespace {
constexpr int kIconSide = 64;
} // namespace

QString NoticeIcon::cachedIconPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/restbeacon/notice-icon.png");
}

QString NoticeIcon::forNotice(const QString& reference, QVariantMap& hints)
{
    const QString appIcon = reference.isEmpty() ? QStringLiteral("restbeacon") : reference;
    if (appIcon.startsWith(QLatin1String("file://")))
        hints.insert(QStringLiteral("image-path"), appIcon);
    return appIcon;
}

QString NoticeIcon::reference()
{
    if (QIcon::hasThemeIcon(QStringLiteral("restbeacon")))
        return QStringLiteral("restbeacon");
    static QString written;
    if (!written.isEmpty() && QFileInfo::exists(written))
        return QUrl::fromLocalFile(written).toString();
    if (!qGuiApp)
        return {};
    const QIcon icon = QGuiApplication::windowIcon();
    if (icon.isNull())
        return {};
    const QString path = cachedIconPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return {};
    if (!icon.pixmap(kIconSide, kIconSide).save(path, "PNG"))
        return {};
    written = path;
    return QUrl::fromLocalFile(path).toString();
}
