/*
 * Checks four model enumerations against fixed tables. For three of them it checks each case's
 * stored text, the parse of that text back to the case, and its Chinese and English labels; for
 * the phase enumeration it checks only the stored text and the parse. A shared helper compares
 * case by case in the order allCases returns, switching the global interface language L::lang to
 * read each label. A data-driven test then feeds malformed texts to every parser and expects each
 * to refuse them.
 */
#include "model/AppAppearance.h"
#include "model/AppPhase.h"
#include "model/BreakDisplayTarget.h"
#include "model/BreakPosition.h"
#include "model/L.h"

#include <QTest>

// Every case of the three user-facing enumerations, with its stored text and labels.
class ModelEnumerationsTest : public QObject {
    Q_OBJECT

private:
    // Takes the enumeration's functions as plain function pointers so one body serves every
    // enumeration. Expected rows are (stored text, Chinese label, English label) matched by
    // position, so reordering either allCases or the table fails the test.
    template <typename E>
    static void compareCases(const QList<E>& cases, QString (*rawValue)(E),
                             std::optional<E> (*fromRawValue)(const QString&), QString (*label)(E),
                             const QList<std::tuple<QString, QString, QString>>& expected)
    {
        // Comparing sizes first makes an added or dropped case fail here instead of reading past
        // the end of the table.
        QCOMPARE(cases.size(), expected.size());
        for (qsizetype i = 0; i < cases.size(); ++i) {
            const auto& [raw, zh, en] = expected.at(i);
            QCOMPARE(rawValue(cases.at(i)), raw);
            // Parsing the stored text must give back exactly the same case, so the text works as a
            // lossless key for storage.
            QCOMPARE(fromRawValue(raw), std::optional<E>(cases.at(i)));
            // label reads the global L::lang, so the language is set before each call.
            L::lang = AppLanguage::zh;
            QCOMPARE(label(cases.at(i)), zh);
            L::lang = AppLanguage::en;
            QCOMPARE(label(cases.at(i)), en);
        }
    }

private Q_SLOTS:
    // Runs after every test function, failed ones included, because compareCases leaves L::lang on
    // en and later tests must not inherit it.
    void cleanup() { L::lang = AppLanguage::system; }

    void breakPosition()
    {
        compareCases<BreakPosition>(
            BreakPositions::allCases(), &BreakPositions::rawValue, &BreakPositions::fromRawValue,
            &BreakPositions::label,
            {{QStringLiteral("menu_window"), QStringLiteral("主窗口提醒"), QStringLiteral("Menu Window")},
             {QStringLiteral("top_right"), QStringLiteral("右上角"), QStringLiteral("Top Right")},
             {QStringLiteral("top_left"), QStringLiteral("左上角"), QStringLiteral("Top Left")},
             {QStringLiteral("center"), QStringLiteral("屏幕中央"), QStringLiteral("Center")},
             {QStringLiteral("fullscreen"), QStringLiteral("全屏强制"), QStringLiteral("Fullscreen")}});
    }

    void breakDisplayTarget()
    {
        compareCases<BreakDisplayTarget>(
            BreakDisplayTargets::allCases(), &BreakDisplayTargets::rawValue,
            &BreakDisplayTargets::fromRawValue, &BreakDisplayTargets::label,
            {{QStringLiteral("active"), QStringLiteral("活动的显示器"), QStringLiteral("Active display")},
             {QStringLiteral("all"), QStringLiteral("全部显示器"), QStringLiteral("All displays")},
             {QStringLiteral("specific"), QStringLiteral("指定显示器"), QStringLiteral("Specific display")}});
    }

    void appAppearance()
    {
        compareCases<AppAppearance>(
            AppAppearances::allCases(), &AppAppearances::rawValue, &AppAppearances::fromRawValue,
            &AppAppearances::label,
            {{QStringLiteral("system"), QStringLiteral("跟随系统"), QStringLiteral("System")},
             {QStringLiteral("light"), QStringLiteral("浅色"), QStringLiteral("Light")},
             {QStringLiteral("dark"), QStringLiteral("深色"), QStringLiteral("Dark")}});
    }

    void appPhase()
    {
        // Phases have no label, so only the round trip through stored text is checked.
        const QList<std::pair<AppPhase, QString>> phases{{AppPhase::working, QStringLiteral("working")},
                                                         {AppPhase::alerting, QStringLiteral("alerting")},
                                                         {AppPhase::breaking, QStringLiteral("breaking")},
                                                         {AppPhase::waiting, QStringLiteral("waiting")},
                                                         {AppPhase::paused, QStringLiteral("paused")}};
        for (const auto& [phase, raw] : phases) {
            QCOMPARE(AppPhases::rawValue(phase), raw);
            QCOMPARE(AppPhases::fromRawValue(raw), std::optional<AppPhase>(phase));
        }
    }

    void unknownRawValues_data()
    {
        QTest::addColumn<QString>("raw");
        // Each row must be refused by all four parsers: an unknown word, a known text in the wrong
        // case, one with a leading space, and a null string. Matching is therefore exact, with no
        // trimming or case folding.
        QTest::newRow("other word") << QStringLiteral("bottom");
        QTest::newRow("wrong case") << QStringLiteral("Center");
        QTest::newRow("padded") << QStringLiteral(" all");
        QTest::newRow("empty") << QString();
    }

    void unknownRawValues()
    {
        QFETCH(QString, raw);
        QVERIFY(!BreakPositions::fromRawValue(raw));
        QVERIFY(!BreakDisplayTargets::fromRawValue(raw));
        QVERIFY(!AppAppearances::fromRawValue(raw));
        QVERIFY(!AppPhases::fromRawValue(raw));
    }
};

QTEST_GUILESS_MAIN(ModelEnumerationsTest)
#include "ModelEnumerationsTest.moc"
