/*
 * Tests QuietHourPeriod, a time window made of start and end text, an optional set of weekdays and
 * an id. minuteOfDay turns the text into minutes past midnight, and isActive checks an instant
 * against the window. startDate and endDate find the next time the start or end occurs after a
 * given moment, and fromJson, listFromJson and toJson read and write periods. Rows build
 * local-time instants through at, so results follow the process time zone, which ScopedTimeZone
 * switches for the clock-change test.
 */
#include "model/QuietHourPeriod.h"

#include <QJsonDocument>
#include <QTest>

#include <ctime>

namespace {

// 2026-03-02 is a Monday; TZ is UTC for these tests unless a test switches it.
QDateTime at(int day, int hour, int minute)
{
    // The weekday rows rely on day 1 of this month being a Sunday, day 2 a Monday and day 7 a
    // Saturday.
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::LocalTime);
}

QuietHourPeriod period(const QString& start, const QString& end,
                       std::optional<QSet<int>> weekdays = std::nullopt)
{
    // Without a weekday set the period holds on every day. The id is left default, and only the
    // JSON tests set it.
    return QuietHourPeriod{.start = start, .end = end, .weekdays = std::move(weekdays)};
}

QJsonValue json(const char* text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    // Wraps either top-level form, so a row can feed an array to listFromJson or an object to
    // fromJson.
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// Switches the process time zone for one test and restores it afterwards.
class ScopedTimeZone final {
public:
    // Saves the old TZ before overwriting it. tzset makes the C library reread TZ, so local-time
    // conversions in this process follow the new zone.
    explicit ScopedTimeZone(const QByteArray& zone) : m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        qputenv("TZ", m_previous);
        tzset();
    }

private:
    QByteArray m_previous;
};

} // namespace

class QuietHourPeriodTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The window includes its start minute and excludes its end minute: at 12:59:59 the noon
    // period is active, at 13:00 it is not. Equal start and end make an empty window, not a whole
    // day.
    void isActive_data()
    {
        QTest::addColumn<QuietHourPeriod>("period");
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<bool>("active");

        const auto noon = period(QStringLiteral("12:00"), QStringLiteral("13:00"));
        QTest::newRow("start minute belongs") << noon << at(2, 12, 0) << true;
        QTest::newRow("last minute inside") << noon << at(2, 12, 59).addSecs(59) << true;
        QTest::newRow("end minute excluded") << noon << at(2, 13, 0) << false;
        QTest::newRow("before start") << noon << at(2, 11, 59) << false;
        QTest::newRow("start equals end never active")
            << period(QStringLiteral("12:00"), QStringLiteral("12:00")) << at(2, 12, 0) << false;

        // A start later than the end makes the window cross midnight: 22:00 to 06:00 covers 23:30
        // on one day and 05:59 on the next, and stops at 06:00.
        const auto night = period(QStringLiteral("22:00"), QStringLiteral("06:00"));
        QTest::newRow("across midnight, late evening") << night << at(2, 23, 30) << true;
        QTest::newRow("across midnight, early morning") << night << at(3, 5, 59) << true;
        QTest::newRow("across midnight, at end") << night << at(3, 6, 0) << false;
        QTest::newRow("across midnight, before start") << night << at(2, 21, 59) << false;

        // Weekday 2 is Monday, and the set is checked against the instant's own day. Monday 05:00
        // is active, while Tuesday 05:00 is not, even though it follows Monday's 22:00 start.
        const auto mondayNight = period(QStringLiteral("22:00"), QStringLiteral("06:00"), QSet<int>{2});
        QTest::newRow("weekday: Monday evening") << mondayNight << at(2, 22, 0) << true;
        QTest::newRow("weekday: Monday early morning") << mondayNight << at(2, 5, 0) << true;
        QTest::newRow("weekday: Tuesday early morning") << mondayNight << at(3, 5, 0) << false;
        // A present but empty set behaves like no set at all, here on a Saturday.
        QTest::newRow("empty weekday set means every day")
            << period(QStringLiteral("12:00"), QStringLiteral("13:00"), QSet<int>{}) << at(7, 12, 30) << true;
        QTest::newRow("Sunday is 1") << period(QStringLiteral("00:00"), QStringLiteral("23:59"), QSet<int>{1})
                                     << at(1, 10, 0) << true;
        QTest::newRow("Saturday is 7")
            << period(QStringLiteral("00:00"), QStringLiteral("23:59"), QSet<int>{7}) << at(7, 10, 0) << true;

        // Pieces need no leading zeros: 9:5 is 9*60+5 = 545 minutes, so 09:04 falls before the
        // start.
        QTest::newRow("short text 9:5 is 09:05")
            << period(QStringLiteral("9:5"), QStringLiteral("10:00")) << at(2, 9, 5) << true;
        QTest::newRow("short text 9:5 excludes 09:04")
            << period(QStringLiteral("9:5"), QStringLiteral("10:00")) << at(2, 9, 4) << false;
        // A non-numeric piece is dropped, leaving 09 and 00. A text that does not yield exactly
        // two numbers makes the period never active, and so does an unusable end.
        QTest::newRow("junk piece is dropped")
            << period(QStringLiteral("ab:09:00"), QStringLiteral("10:00")) << at(2, 9, 0) << true;
        QTest::newRow("three numbers unusable")
            << period(QStringLiteral("09:00:00"), QStringLiteral("10:00")) << at(2, 9, 30) << false;
        QTest::newRow("one number unusable")
            << period(QStringLiteral("0900"), QStringLiteral("1000")) << at(2, 9, 30) << false;
        QTest::newRow("unusable end") << period(QStringLiteral("09:00"), QString()) << at(2, 9, 30) << false;
    }

    void isActive()
    {
        QFETCH(QuietHourPeriod, period);
        QFETCH(QDateTime, instant);
        QFETCH(bool, active);
        QCOMPARE(period.isActive(instant), active);
    }

    void minuteOfDay_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint64>>("minutes");

        // The result is hours*60 + minutes with no range check: 25:90 gives 1500+90 = 1590. The
        // signed pieces +1 and -5 give 60-5 = 55.
        QTest::newRow("plain") << QStringLiteral("09:05") << std::optional<qint64>(545);
        QTest::newRow("no range limit") << QStringLiteral("25:90") << std::optional<qint64>(1590);
        QTest::newRow("signed pieces") << QStringLiteral("+1:-5") << std::optional<qint64>(55);
        // Empty pieces between colons are skipped, so ::7::30: reads as 7 and 30, which is 420+30
        // = 450. A leading blank makes its piece non-numeric. An hour whose product with 60
        // overflows qint64 yields no value instead of wrapping.
        QTest::newRow("empty pieces dropped") << QStringLiteral("::7::30:") << std::optional<qint64>(450);
        QTest::newRow("space is not a number") << QStringLiteral(" 9:00") << std::optional<qint64>();
        QTest::newRow("overflow") << QStringLiteral("9223372036854775807:0") << std::optional<qint64>();
        QTest::newRow("empty") << QString() << std::optional<qint64>();
    }

    void minuteOfDay()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<qint64>, minutes);
        QCOMPARE(QuietHourPeriod::minuteOfDay(text), minutes);
    }

    void nextStartAndEnd_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("expected");

        // The result is strictly after from. At exactly 18:00 the next 18:00 is the following day,
        // while one second before, the same day's 18:00 is returned.
        QTest::newRow("later the same day") << QStringLiteral("18:00") << at(2, 17, 59) << at(2, 18, 0);
        QTest::newRow("exactly at the time: next day")
            << QStringLiteral("18:00") << at(2, 18, 0) << at(3, 18, 0);
        QTest::newRow("passed: next day") << QStringLiteral("06:00") << at(2, 22, 0) << at(3, 6, 0);
        QTest::newRow("seconds count")
            << QStringLiteral("18:00") << at(2, 17, 59).addSecs(59) << at(2, 18, 0);
        // Text that does not give two numbers, or an hour beyond a day such as 25:00, yields no
        // instant; value_or turns that into an invalid QDateTime for the comparison.
        QTest::newRow("unusable text") << QStringLiteral("0900") << at(2, 8, 0) << QDateTime();
        QTest::newRow("hour out of a day") << QStringLiteral("25:00") << at(2, 8, 0) << QDateTime();
    }

    void nextStartAndEnd()
    {
        QFETCH(QString, time);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, expected);

        // The same text is tried as start and as end, with 12:00 on the other side, to show that
        // both lookups find the next occurrence the same way.
        const QuietHourPeriod asStart = period(time, QStringLiteral("12:00"));
        const QuietHourPeriod asEnd = period(QStringLiteral("12:00"), time);
        QCOMPARE(asStart.startDate(from).value_or(QDateTime()), expected);
        QCOMPARE(asEnd.endDate(from).value_or(QDateTime()), expected);
    }

    void clockChangesPickAnExistingInstant()
    {
        const ScopedTimeZone berlin("Europe/Berlin");
        // 2026-03-29 02:00 CET jumps to 03:00 CEST: 02:30 does not exist that day.
        const QDateTime beforeGap(QDate(2026, 3, 29), QTime(0, 30), Qt::LocalTime);
        // 02:30 does not exist on the spring change day, so the result is the first instant after
        // the gap: 01:00 UTC, which is 03:00 summer time.
        const auto skipped = period(QStringLiteral("02:30"), QStringLiteral("04:00")).startDate(beforeGap);
        QVERIFY(skipped.has_value());
        QCOMPARE(skipped->toUTC(), QDateTime(QDate(2026, 3, 29), QTime(1, 0), Qt::UTC));

        // 2026-10-25 03:00 CEST falls back to 02:00 CET: 02:30 happens twice.
        const QDateTime beforeRepeat(QDate(2026, 10, 25), QTime(0, 30), Qt::LocalTime);
        // 02:30 occurs twice on the autumn change day, and the earlier one is picked: 00:30 UTC,
        // still at the two-hour summer offset.
        const auto repeated =
            period(QStringLiteral("02:30"), QStringLiteral("04:00")).startDate(beforeRepeat);
        QVERIFY(repeated.has_value());
        QCOMPARE(repeated->toUTC(), QDateTime(QDate(2026, 10, 25), QTime(0, 30), Qt::UTC));
    }

    void readsJson_data()
    {
        QTest::addColumn<QJsonValue>("input");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<QString>("id");
        QTest::addColumn<std::optional<QSet<int>>>("weekdays");

        // The duplicate weekdays 2,3,3 collapse into the set {2, 3}. The id is compared upper-case
        // without braces.
        QTest::newRow("full") << json(R"({"id":"0D5B1C8E-9F3A-4E2B-8C1D-2A3B4C5D6E7F","start":"22:00",)"
                                      R"("end":"06:00","weekdays":[2,3,3]})")
                              << true << QStringLiteral("0D5B1C8E-9F3A-4E2B-8C1D-2A3B4C5D6E7F")
                              << std::optional<QSet<int>>(QSet<int>{2, 3});
        // A lower-case id reads as the same id, start and end text is taken without checking its
        // form, and unknown members are ignored.
        QTest::newRow("lower-case id, extra member")
            << json(R"({"id":"0d5b1c8e-9f3a-4e2b-8c1d-2a3b4c5d6e7f","start":"1","end":"2","x":true})") << true
            << QStringLiteral("0D5B1C8E-9F3A-4E2B-8C1D-2A3B4C5D6E7F") << std::optional<QSet<int>>();
        QTest::newRow("no id gets a new one")
            << json(R"({"start":"12:00","end":"13:00"})") << true << QString() << std::optional<QSet<int>>();
        // A non-string id or a braced one does not make reading fail; the period gets a newly made
        // id, which an empty id column tells the test to check.
        QTest::newRow("numeric id gets a new one") << json(R"({"id":42,"start":"12:00","end":"13:00"})")
                                                   << true << QString() << std::optional<QSet<int>>();
        QTest::newRow("braced id gets a new one")
            << json(R"({"id":"{0D5B1C8E-9F3A-4E2B-8C1D-2A3B4C5D6E7F}","start":"1","end":"2"})") << true
            << QString() << std::optional<QSet<int>>();
        // A null weekdays member reads as no set, while an empty array stays an empty set.
        // isActive treats the two alike, but JSON keeps them apart.
        QTest::newRow("null weekdays") << json(R"({"start":"1","end":"2","weekdays":null})") << true
                                       << QString() << std::optional<QSet<int>>();
        QTest::newRow("empty weekdays stay present")
            << json(R"({"start":"1","end":"2","weekdays":[]})") << true << QString()
            << std::optional<QSet<int>>(QSet<int>{});
        // A missing or non-string start or end, a weekdays member that is not an array, or a
        // weekday that is not an integer makes the whole period fail to read.
        QTest::newRow("missing end") << json(R"({"start":"12:00"})") << false << QString()
                                     << std::optional<QSet<int>>();
        QTest::newRow("numeric start")
            << json(R"({"start":12,"end":"13:00"})") << false << QString() << std::optional<QSet<int>>();
        QTest::newRow("weekdays not an array") << json(R"({"start":"1","end":"2","weekdays":"2"})") << false
                                               << QString() << std::optional<QSet<int>>();
        QTest::newRow("weekday not an integer") << json(R"({"start":"1","end":"2","weekdays":[2.5]})")
                                                << false << QString() << std::optional<QSet<int>>();
    }

    void readsJson()
    {
        QFETCH(QJsonValue, input);
        QFETCH(bool, reads);
        QFETCH(QString, id);
        QFETCH(std::optional<QSet<int>>, weekdays);

        const auto first = QuietHourPeriod::fromJson(input);
        QCOMPARE(first.has_value(), reads);
        if (!reads)
            return;
        QCOMPARE(first->weekdays, weekdays);
        if (!id.isEmpty()) {
            QCOMPARE(first->id.toString(QUuid::WithoutBraces).toUpper(), id);
        } else {
            // A fresh random id each time the period is read.
            QVERIFY(!first->id.isNull());
            // Reading the same JSON twice must give different ids, so the id is generated rather
            // than derived from the content.
            QVERIFY(first->id != QuietHourPeriod::fromJson(input)->id);
        }
    }

    void writesJson()
    {
        QuietHourPeriod plain = period(QStringLiteral("12:00"), QStringLiteral("13:00"));
        plain.id = QUuid::fromString(QStringLiteral("0d5b1c8e-9f3a-4e2b-8c1d-2a3b4c5d6e7f"));
        const QJsonObject written = plain.toJson();
        // With no weekday set, the weekdays member is left out entirely. QJsonObject lists its
        // keys sorted, which explains this order.
        QCOMPARE(written.keys(),
                 (QStringList{QStringLiteral("end"), QStringLiteral("id"), QStringLiteral("start")}));
        QCOMPARE(written.value(QStringLiteral("id")).toString(),
                 QStringLiteral("0D5B1C8E-9F3A-4E2B-8C1D-2A3B4C5D6E7F"));

        QuietHourPeriod limited = plain;
        limited.weekdays = QSet<int>{};
        // An empty set is written as an empty array rather than omitted, so it survives a round
        // trip as distinct from no set.
        QCOMPARE(limited.toJson().value(QStringLiteral("weekdays")), QJsonValue(QJsonArray()));
        QCOMPARE(QuietHourPeriod::fromJson(limited.toJson()), limited);
        // Weekdays written from a set in any order read back as an equal period.
        limited.weekdays = QSet<int>{7, 1, 4};
        QCOMPARE(QuietHourPeriod::fromJson(limited.toJson()), limited);
        QVERIFY(limited != plain);
    }

    void listFailsAsAWhole()
    {
        // listFromJson needs a top-level array. A single bad element, here a period without end,
        // fails the whole list instead of being dropped, and a lone object is not taken as a list
        // of one.
        const auto good = QuietHourPeriod::listFromJson(
            json(R"([{"start":"12:00","end":"13:00"},{"start":"22:00","end":"06:00","weekdays":[1]}])"));
        QVERIFY(good.has_value());
        QCOMPARE(good->size(), 2);
        QCOMPARE(good->at(1).end, QStringLiteral("06:00"));

        QVERIFY(
            !QuietHourPeriod::listFromJson(json(R"([{"start":"12:00","end":"13:00"},{"start":"22:00"}])")));
        QVERIFY(!QuietHourPeriod::listFromJson(json(R"({"start":"12:00","end":"13:00"})")));
    }
};

QTEST_GUILESS_MAIN(QuietHourPeriodTest)
#include "QuietHourPeriodTest.moc"
