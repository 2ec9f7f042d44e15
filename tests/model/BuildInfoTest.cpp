/*
 * Checks that BuildInfo::websiteUrl turns text into a URL only when it is a well-formed https
 * address with a host. For any other text, including empty, plain http, a missing scheme or host,
 * another scheme, or a space, the test expects an invalid QUrl.
 */
#include "model/BuildInfo.h"

#include <QTest>

class BuildInfoTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void websiteOnlyForAnHttpsAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("kept");
        QTest::newRow("home page") << QStringLiteral("https://example.org/") << true;
        QTest::newRow("with a path") << QStringLiteral("https://example.org/donate?from=app") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("plain http") << QStringLiteral("http://example.org/") << false;
        QTest::newRow("no scheme") << QStringLiteral("example.org") << false;
        QTest::newRow("no host") << QStringLiteral("https:///donate") << false;
        QTest::newRow("other scheme") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("space") << QStringLiteral("https://exam ple.org/") << false;
    }

    void websiteOnlyForAnHttpsAddress()
    {
        QFETCH(QString, text);
        QFETCH(bool, kept);
        const QUrl url = BuildInfo::websiteUrl(text);
        // A kept address must also print back exactly as given, so the call may not normalise it;
        // a refused address only has to be invalid.
        QCOMPARE(url.isValid(), kept);
        if (kept)
            QCOMPARE(url.toString(), text);
    }
};

QTEST_GUILESS_MAIN(BuildInfoTest)
#include "BuildInfoTest.moc"
