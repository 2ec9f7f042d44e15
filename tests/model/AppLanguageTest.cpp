/*
 * Checks AppLanguages: the picker order of the three languages, exact round trips of their raw
 * strings, how system resolves from a preferred-language list, and display names that stay in
 * their own language. cleanup returns the global L::lang to system after each test.
 */
#include "model/AppLanguage.h"
#include "model/L.h"

#include <QSet>
#include <QTest>

class AppLanguageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { L::lang = AppLanguage::system; }

    void rawValuesRoundTripInPickerOrder()
    {
        const QList<AppLanguage> expected{AppLanguage::system, AppLanguage::zh, AppLanguage::en};
        QCOMPARE(AppLanguages::allCases(), expected);
        QStringList raws;
        for (const AppLanguage language : AppLanguages::allCases()) {
            raws << AppLanguages::rawValue(language);
            // Every case's raw string parses back to that same case.
            QCOMPARE(AppLanguages::fromRawValue(AppLanguages::rawValue(language)), language);
        }
        QCOMPARE(raws, (QStringList{"system", "zh", "en"}));
        // Three distinct values confirm that allCases holds no duplicates.
        const QSet<AppLanguage> distinct(expected.cbegin(), expected.cend());
        QCOMPARE(distinct.size(), 3);
    }

    void fromRawValueRejectsAnythingElse_data()
    {
        QTest::addColumn<QString>("raw");
        // Parsing is exact: case-sensitive, with no trimming and no longer tags; an empty string
        // gives no value.
        QTest::newRow("empty") << QString();
        QTest::newRow("upper case") << "ZH";
        QTest::newRow("capitalised") << "System";
        QTest::newRow("longer tag") << "zh-Hans";
        QTest::newRow("trailing blank") << "en ";
    }
    void fromRawValueRejectsAnythingElse()
    {
        QFETCH(QString, raw);
        QVERIFY(!AppLanguages::fromRawValue(raw).has_value());
    }

    void systemFollowsTheFirstPreferredLanguage_data()
    {
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<AppLanguage>("expected");
        // Only the first entry counts: en-CN gives en even though zh-CN follows. Any zh script or
        // region gives zh; other languages and an empty list fall back to en.
        QTest::newRow("zh-Hans-CN") << QStringList{"zh-Hans-CN", "en-US"} << AppLanguage::zh;
        QTest::newRow("zh-Hant-TW") << QStringList{"zh-Hant-TW"} << AppLanguage::zh;
        QTest::newRow("en-CN") << QStringList{"en-CN", "zh-CN"} << AppLanguage::en;
        QTest::newRow("ja-JP") << QStringList{"ja-JP"} << AppLanguage::en;
        QTest::newRow("empty list") << QStringList{} << AppLanguage::en;
    }
    void systemFollowsTheFirstPreferredLanguage()
    {
        QFETCH(QStringList, preferred);
        QFETCH(AppLanguage, expected);
        QCOMPARE(AppLanguages::resolved(AppLanguage::system, preferred), expected);
        // An explicit choice ignores the desktop entirely.
        QCOMPARE(AppLanguages::resolved(AppLanguage::zh, preferred), AppLanguage::zh);
        QCOMPARE(AppLanguages::resolved(AppLanguage::en, preferred), AppLanguage::en);
    }

    void displayNamesDoNotFollowTheChosenLanguage()
    {
        L::lang = AppLanguage::zh;
        QCOMPARE(AppLanguages::displayName(AppLanguage::zh), QStringLiteral("中文"));
        QCOMPARE(AppLanguages::displayName(AppLanguage::en), QStringLiteral("English"));
        // The label for system is checked only where system resolves to English; anywhere else the
        // test is skipped.
        if (AppLanguages::resolved(AppLanguage::system) != AppLanguage::en)
            QSKIP("needs a desktop language other than Chinese");
        QCOMPARE(AppLanguages::displayName(AppLanguage::system), QStringLiteral("System"));
    }
};

QTEST_GUILESS_MAIN(AppLanguageTest)
#include "AppLanguageTest.moc"
