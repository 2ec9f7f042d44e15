#include "platform/linux/NoticeIcon.h"

#include "model/PrivateFile.h"
#include "model/PrivateFolder.h"

#include <QBuffer>
#include <QDebug>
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
    // Only a file address also goes in as image-path; a theme name is passed as app_icon alone.
    if (appIcon.startsWith(QLatin1String("file://")))
        hints.insert(QStringLiteral("image-path"), appIcon);
    return appIcon;
}

QString NoticeIcon::reference()
{
    if (QIcon::hasThemeIcon(QStringLiteral("restbeacon")))
        return QStringLiteral("restbeacon");
    // Kept for the life of the process; should the file vanish, the next call writes it again.
    static QString written;
    if (!written.isEmpty() && QFileInfo::exists(written))
        return QUrl::fromLocalFile(written).toString();
    // Without a GUI application there is no window icon to write.
    if (!qGuiApp)
        return {};
    const QIcon icon = QGuiApplication::windowIcon();
    if (icon.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    // The PNG is rendered into memory first, so a failed conversion writes no file.
    if (!buffer.open(QIODevice::WriteOnly) || !icon.pixmap(kIconSide, kIconSide).save(&buffer, "PNG"))
        return {};
    // Written like every file in our cache: into a folder of ours alone, as a new file
    // renamed into place, so nothing planted there turns the write towards another file.
    const QString path = cachedIconPath();
    const QString folder = QFileInfo(path).absolutePath();
    // A refusal means the folder cannot be kept as ours; the notices then carry no icon.
    if (const std::optional<FolderRefusal> refusal = PrivateFolder::claim(folder)) {
        qWarning().noquote() << QStringLiteral("Restbeacon: the notices go without their icon.")
                             << refusal->message();
        return {};
    }
    if (const std::optional<QString> failure = PrivateFile::write(folder, QFileInfo(path).fileName(), png)) {
        qWarning().noquote() << QStringLiteral("Restbeacon: the notices go without their icon:") << *failure;
        return {};
    }
    // Remembered only after a successful write, so a failure is retried on the next call.
    written = path;
    return QUrl::fromLocalFile(path).toString();
}
