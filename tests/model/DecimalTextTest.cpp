/*
 * Checks DecimalText's strict parsing of decimal text into optional signed and unsigned 64-bit
 * integers; each row gives the input and the result expected from both parsers. Accepted text is
 * one optional sign followed by ASCII digits, with no spaces. Anything else, or a value outside
 * the type's range, gives no value instead of a clamped or partial one.
 */
#include "model/DecimalText.h"

#include <QTest>

class DecimalTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void strictIntegers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint64>>("signed64");
        QTest::addColumn<std::optional<quint64>>("unsigned64");

        using S = std::optional<qint64>;
        using U = std::optional<quint64>;
        QTest::newRow("plain") << QStringLiteral("42") << S(42) << U(42);
        QTest::newRow("leading plus") << QStringLiteral("+7") << S(7) << U(7);
        // The unsigned parser refuses any negative value, but minus zero passes as 0; leading
        // zeros are ignored by both parsers.
        QTest::newRow("negative") << QStringLiteral("-5") << S(-5) << U();
        QTest::newRow("minus zero") << QStringLiteral("-0") << S(0) << U(0);
        QTest::newRow("leading zeros") << QStringLiteral("007") << S(7) << U(7);
        QTest::newRow("empty") << QString() << S() << U();
        QTest::newRow("lone sign") << QStringLiteral("-") << S() << U();
        QTest::newRow("double sign") << QStringLiteral("+-1") << S() << U();
        QTest::newRow("letters") << QStringLiteral("abc") << S() << U();
        QTest::newRow("digits then letters") << QStringLiteral("12abc") << S() << U();
        QTest::newRow("leading space") << QStringLiteral(" 12") << S() << U();
        QTest::newRow("trailing space") << QStringLiteral("12 ") << S() << U();
        QTest::newRow("fraction") << QStringLiteral("1.5") << S() << U();
        // Only ASCII digits count, so full-width digits are refused.
        QTest::newRow("full-width digits") << QStringLiteral("１２") << S() << U();
        // The bounds are exact: int64 max and min parse, one past either does not, and
        // 9223372036854775808 fits only the unsigned type, which stops at 18446744073709551615.
        QTest::newRow("int64 max") << QStringLiteral("9223372036854775807")
                                   << S(std::numeric_limits<qint64>::max()) << U(9223372036854775807ULL);
        QTest::newRow("int64 min") << QStringLiteral("-9223372036854775808")
                                   << S(std::numeric_limits<qint64>::min()) << U();
        QTest::newRow("above int64") << QStringLiteral("9223372036854775808") << S()
                                     << U(9223372036854775808ULL);
        QTest::newRow("below int64") << QStringLiteral("-9223372036854775809") << S() << U();
        QTest::newRow("uint64 max") << QStringLiteral("18446744073709551615") << S()
                                    << U(std::numeric_limits<quint64>::max());
        QTest::newRow("above uint64") << QStringLiteral("18446744073709551616") << S() << U();
    }

    void strictIntegers()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<qint64>, signed64);
        QFETCH(std::optional<quint64>, unsigned64);
        // QCOMPARE on optionals checks presence as well as value, so a parser that returned 0 for
        // refused text would fail.
        QCOMPARE(DecimalText::toInt64(text), signed64);
        QCOMPARE(DecimalText::toUInt64(text), unsigned64);
    }
};

QTEST_GUILESS_MAIN(DecimalTextTest)
#include "DecimalTextTest.moc"
