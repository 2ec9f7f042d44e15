#include "platform/linux/NoticeIcon.h"
#include "../support/TempHome.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QUrl>

class NoticeIconTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Run from the build folder nothing is installed: the notice still shows our icon,
    // written once to the cache folder.
    void theWindowIconStandsInForAnUninstalledThemeIcon()
    {
        TempHome home;
        if (QIcon::hasThemeIcon(QStringLiteral("restbeacon"))) {
            QCOMPARE(NoticeIcon::reference(), QStringLiteral("restbeacon"));
            return;
        }
        QGuiApplication::setWindowIcon(QIcon());
        QCOMPARE(NoticeIcon::reference(), QString());

        QPixmap art(128, 128);
        art.fill(Qt::darkGreen);
        QGuiApplication::setWindowIcon(QIcon(art));
        const QString reference = NoticeIcon::reference();
        QCOMPARE(reference, QUrl::fromLocalFile(NoticeIcon::cachedIconPath()).toString());
        QVERIFY(NoticeIcon::cachedIconPath().startsWith(home.path()));
        const QImage written(NoticeIcon::cachedIconPath());
        QCOMPARE(written.size(), QSize(64, 64));
        QCOMPARE(written.pixelColor(32, 32), QColor(Qt::darkGreen));
        QCOMPARE(NoticeIcon::reference(), reference);
    }
};

QTEST_MAIN(NoticeIconTest)
#include "NoticeIconTest.moc"
