// The holiday download against a scripted service: answers, refusals, broken bodies,
// time-outs, redirects, TLS, and what the engine stores of it.
#include "calendar/sync/HolidayCalendarService.h"
#include "../../engine/support/EngineWorld.h"
#include "../../support/RefusingOrigin.h"
#include "calendar/sync/HolidayYearParser.h"
#include "model/ManualClock.h"
#include "store/SqliteStatement.h"
#include "support/FakeHolidayServer.h"

#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <QTest>
#include <QTimeZone>

using Reply = FakeHolidayServer::Reply;
using Mode = FakeHolidayServer::Mode;
// Lets Reply be a QTest column type, which QFETCH needs in order to store and read it.
Q_DECLARE_METATYPE(FakeHolidayServer::Reply)

namespace {

// 20:00 UTC on 31 December is already New Year in Shanghai: the years asked are 2026 and 2027.
const QDateTime kNewYearsEve(QDate(2025, 12, 31), QTime(20, 0), QTimeZone::utc());
// The paths the fake server answers for, one per year the sync asks about at the pinned clock.
const QString kPath2026 = QStringLiteral("/api/holiday/year/2026");
const QString kPath2027 = QStringLiteral("/api/holiday/year/2027");

// Expected English and Chinese texts for each kind of failure the service reports: a refusal by
// the service's answer, a network or HTTP status failure, an unreadable body, a time-out, and an
// address the service will not use.
const QString kRefusedEn = QStringLiteral("Could not fetch holiday data. Please try again later.");
const QString kRefusedZh = QStringLiteral("节假日数据获取失败，请稍后重试");
const QString kNetworkEn = QStringLiteral("Network error. Check your connection and try again.");
const QString kNetworkZh = QStringLiteral("网络错误，请检查连接后重试");
const QString kUnreadableEn = QStringLiteral("The holiday data could not be read. Please try again later.");
const QString kTimedOutEn = QStringLiteral("The request timed out. Check your connection and try again.");
const QString kInvalidUrlEn = QStringLiteral("Invalid request URL");
// Any text of the network layer, the same in both languages.
const QString kTransport = QStringLiteral("*transport*");

// Builds one day's JSON object. The name is spliced in raw, so callers pass a quoted string, null
// or a number to test the types; for example day("2026-01-01", true) gives
// {"holiday":true,"date":"2026-01-01"}.
QByteArray day(const char* date, bool holiday, const char* name = nullptr)
{
    QByteArray text =
        QByteArray("{\"holiday\":") + (holiday ? "true" : "false") + ",\"date\":\"" + date + "\"";
    if (name)
        text += QByteArray(",\"name\":") + name;
    return text + "}";
}

// Wraps days in a year body under the keys k0, k1 and so on; year({}) gives
// {"code":0,"holiday":{}}. The keys are arbitrary, since the expected days come only from each
// object's date.
QByteArray year(const QList<QByteArray>& days, int code = 0)
{
    QByteArray list;
    for (int i = 0; i < days.size(); ++i)
        list += (i ? "," : "") + QByteArray("\"k") + QByteArray::number(i) + "\":" + days.at(i);
    return "{\"code\":" + QByteArray::number(code) + ",\"holiday\":{" + list + "}}";
}

// A 200 answer sent in full with the given body.
Reply ok(const QByteArray& body)
{
    return Reply{200, body, Mode::answer};
}

// Together these give three days, each with a name, which the successful sync is expected to
// return in full.
const Reply kGood2026 = ok(year({day("2026-01-01", true, "\"元旦\""), day("2026-01-04", false, "\"元旦\"")}));
const Reply kGood2027 = ok(year({day("2027-02-06", true, "\"春节\"")}));

// Filled in by the completion callback; done tells a callback that never ran apart from one that
// ran.
struct Finished {
    bool done = false;
    std::optional<HolidaySyncSource::Outcome> outcome;
};

} // namespace

class HolidayCalendarServiceTest : public QObject {
    Q_OBJECT

private:
    // Runs one sync against `base` and waits for its answer.
    static HolidaySyncSource::Outcome sync(const QString& base)
    {
        // Each run gets its own network manager and a clock pinned to New Year's Eve, so the years
        // asked are always 2026 and 2027.
        QNetworkAccessManager network;
        ManualClock clock(kNewYearsEve);
        HolidayCalendarService service(network, clock, base, std::chrono::milliseconds(300),
                                       std::chrono::seconds(10));
        Finished finished;
        service.syncNationalHolidays([&finished](HolidaySyncSource::Outcome outcome) {
            finished.done = true;
            finished.outcome = std::move(outcome);
        });
        // If no callback comes within 15 s, a Failure saying "no answer" in both languages is
        // returned, so the test fails on its comparisons instead of hanging.
        if (!QTest::qWaitFor([&finished] { return finished.done; }, 15000))
            return HolidaySyncSource::Failure{QStringLiteral("no answer"), QStringLiteral("no answer")};
        return *finished.outcome;
    }

    // For kTransport the text comes from the network layer, so only its presence and the two
    // languages being equal are checked. Otherwise the English text must match exactly, and the
    // Chinese text must exist and differ from it.
    static void verifyFailure(const HolidaySyncSource::Outcome& outcome, const QString& english)
    {
        QVERIFY(!outcome);
        if (english == kTransport) {
            QVERIFY(!outcome.error().en.isEmpty());
            QCOMPARE(outcome.error().zh, outcome.error().en);
            return;
        }
        QCOMPARE(outcome.error().en, english);
        QVERIFY(!outcome.error().zh.isEmpty());
        QVERIFY(outcome.error().zh != english);
    }

private Q_SLOTS:
    // Each row scripts the replies for 2026 and 2027. A failure on 2026 is expected to end the
    // sync before 2027 is asked, hence a count of 1.
    void answers_data()
    {
        QTest::addColumn<Reply>("first");
        QTest::addColumn<Reply>("second");
        // Empty: success.
        QTest::addColumn<QString>("failure");
        // Requests the server saw (a redirect loop: the first and three redirects).
        QTest::addColumn<int>("requests");

        QTest::newRow("both years") << kGood2026 << kGood2027 << QString() << 2;
        // A non-200 status is reported as a network error even when the body is valid JSON.
        QTest::newRow("404 with valid JSON")
            << Reply{404, year({}), Mode::answer} << kGood2027 << kNetworkEn << 1;
        QTest::newRow("500 with valid JSON")
            << Reply{500, year({}), Mode::answer} << kGood2027 << kNetworkEn << 1;
        QTest::newRow("stalls") << Reply{200, {}, Mode::stall} << kGood2027 << kTimedOutEn << 1;
        QTest::newRow("not JSON") << ok("<html>busy</html>") << kGood2027 << kUnreadableEn << 1;
        QTest::newRow("JSON array") << ok("[]") << kGood2027 << kUnreadableEn << 1;
        QTest::newRow("no code") << ok("{\"holiday\":{}}") << kGood2027 << kUnreadableEn << 1;
        QTest::newRow("code is text")
            << ok("{\"code\":\"0\",\"holiday\":{}}") << kGood2027 << kUnreadableEn << 1;
        QTest::newRow("holiday is a list")
            << ok("{\"code\":0,\"holiday\":[]}") << kGood2027 << kUnreadableEn << 1;
        QTest::newRow("day without date")
            << ok("{\"code\":0,\"holiday\":{\"a\":{\"holiday\":true}}}") << kGood2027 << kUnreadableEn << 1;
        QTest::newRow("name is a number")
            << ok(year({day("2026-01-01", true, "3")})) << kGood2027 << kUnreadableEn << 1;
        // A code other than 0 is a refusal even with a valid day list.
        QTest::newRow("code 1") << ok(year({day("2026-01-01", true)}, 1)) << kGood2027 << kRefusedEn << 1;
        QTest::newRow("holiday null") << ok("{\"code\":0,\"holiday\":null}") << kGood2027 << kRefusedEn << 1;
        QTest::newRow("holiday missing") << ok("{\"code\":0}") << kGood2027 << kRefusedEn << 1;
        // Both an oversized body and one that never ends are reported as unreadable rather than as
        // a time-out.
        QTest::newRow("2 MiB body") << ok(QByteArray(2 * 1024 * 1024, ' ')) << kGood2027 << kUnreadableEn
                                    << 1;
        QTest::newRow("endless body") << Reply{200, {}, Mode::endless} << kGood2027 << kUnreadableEn << 1;
        QTest::newRow("answer for another year")
            << ok(year({day("2025-10-01", true, "\"国庆节\"")})) << kGood2027 << kRefusedEn << 1;
        // A year whose only days carry malformed or impossible dates is refused at once, while two
        // truly empty years are refused only after both are asked.
        QTest::newRow("dates not yyyy-MM-dd")
            << ok(year({day("2026-1-1", true), day("2026-02-30", true), day("9999-01-01", true)}))
            << kGood2027 << kRefusedEn << 1;
        QTest::newRow("both years empty") << ok(year({})) << ok(year({})) << kRefusedEn << 2;
        // A good first year does not save the sync: the failure of the second fails the whole run.
        QTest::newRow("second year fails") << kGood2026 << Reply{500, {}, Mode::answer} << kNetworkEn << 2;
        QTest::newRow("redirect loop") << Reply{0, {}, Mode::redirectLoop} << kGood2027 << kTransport << 4;
    }
    void answers()
    {
        QFETCH(Reply, first);
        QFETCH(Reply, second);
        QFETCH(QString, failure);
        QFETCH(int, requests);
        FakeHolidayServer server;
        server.script(kPath2026, first);
        server.script(kPath2027, second);

        const HolidaySyncSource::Outcome outcome = sync(server.baseUrl());

        QCOMPARE(server.requests().size(), requests);
        // 2026, the year of the clock, is always requested first.
        QCOMPARE(server.requests().first(), kPath2026);
        if (!failure.isEmpty()) {
            verifyFailure(outcome, failure);
            return;
        }
        // The days of both years are merged into one map.
        QVERIFY(outcome);
        // The wire's "holiday": true is a day off, stored as not a work day.
        const QMap<QString, bool> days{{QStringLiteral("2026-01-01"), false},
                                       {QStringLiteral("2026-01-04"), true},
                                       {QStringLiteral("2027-02-06"), false}};
        QCOMPARE(outcome.value().days, days);
        QCOMPARE(outcome.value().names.value(QStringLiteral("2027-02-06")), QStringLiteral("春节"));
        // Both 2026 days carry a name, and so does the 2027 day, giving three names.
        QCOMPARE(outcome.value().names.size(), 3);
    }

    void parsedDays_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("empty, null and absent names give no name")
            << year({day("2026-05-01", true, "\"\""), day("2026-05-02", true, "null"),
                     day("2026-05-03", true), day("2026-05-04", true, "\"劳动节\"")})
            << QStringList{"2026-05-01", "2026-05-02", "2026-05-03", "2026-05-04"}
            << QStringList{"2026-05-04"};
        QTest::newRow("a stray day of another year is left out")
            << year({day("2026-10-01", true, "\"国庆节\""), day("2027-01-01", true, "\"元旦\"")})
            << QStringList{"2026-10-01"} << QStringList{"2026-10-01"};
        QTest::newRow("an empty year is a year without days") << year({}) << QStringList{} << QStringList{};
        QTest::newRow("members not listed are ignored")
            << QByteArray(
                   "{\"code\":0,\"type\":9,\"holiday\":{\"x\":{\"holiday\":false,\"date\":\"2026-09-27\","
                   "\"wage\":1,\"name\":\"国庆节前补班\"}}}")
            << QStringList{"2026-09-27"} << QStringList{"2026-09-27"};
    }
    void parsedDays()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, days);
        QFETCH(QStringList, named);
        // Parses a body directly as the answer for 2026. QMap keys come out sorted, so the
        // expected lists are in date order.
        const HolidayYearParser::Outcome outcome = HolidayYearParser::parse(body, 2026);
        QVERIFY(outcome);
        QCOMPARE(outcome.value().days.keys(), days);
        QCOMPARE(outcome.value().names.keys(), named);
    }

    // When a date appears twice, the later object wins for both the kind and the name. The default
    // of true in value() makes a missing key fail the check.
    void laterSameDateWins()
    {
        const HolidayYearParser::Outcome outcome = HolidayYearParser::parse(
            year({day("2026-02-15", false, "\"春节前补班\""), day("2026-02-15", true, "\"春节\"")}), 2026);
        QVERIFY(outcome);
        QCOMPARE(outcome.value().days.value(QStringLiteral("2026-02-15"), true), false);
        QCOMPARE(outcome.value().names.value(QStringLiteral("2026-02-15")), QStringLiteral("春节"));
    }

    // The refusal text does not include the numeric code. Re-scripting 2026 with an empty 404 then
    // gives the Chinese network text.
    void errorTextsFollowTheLanguage()
    {
        FakeHolidayServer server;
        server.script(kPath2026, ok(year({day("2026-01-01", true)}, 1)));
        const HolidaySyncSource::Outcome outcome = sync(server.baseUrl());
        QVERIFY(!outcome);
        QCOMPARE(outcome.error().zh, kRefusedZh);
        QCOMPARE(outcome.error().en, kRefusedEn);
        QVERIFY(!outcome.error().en.contains(QLatin1Char('1')));
        server.script(kPath2026, Reply{404, {}, Mode::answer});
        QCOMPARE(sync(server.baseUrl()).error().zh, kNetworkZh);
    }

    // A connection refused is worded in each language, not in the network layer's.
    void aRefusedConnectionIsWordedInBothLanguages()
    {
        // An origin where nothing accepts connections; an empty string means none could be set up.
        const QString origin = RefusingOrigin::make();
        QVERIFY(!origin.isEmpty());
        const HolidaySyncSource::Outcome outcome = sync(origin + QStringLiteral("/api/holiday/year/"));
        QVERIFY(!outcome);
        QCOMPARE(outcome.error().zh, QStringLiteral("服务器拒绝了连接"));
        QCOMPARE(outcome.error().en, QStringLiteral("The server refused the connection"));
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("url");
        QTest::newRow("the public service") << "https://timor.tech/api/holiday/year/"
                                            << "https://timor.tech/api/holiday/year/2026";
        QTest::newRow("http to this machine") << "http://127.0.0.1:8000/api/holiday/year/"
                                              << "http://127.0.0.1:8000/api/holiday/year/2026";
        QTest::newRow("http to localhost") << "http://localhost/y/"
                                           << "http://localhost/y/2026";
        QTest::newRow("http elsewhere") << "http://timor.tech/api/holiday/year/" << QString();
        QTest::newRow("another scheme") << "ftp://timor.tech/api/holiday/year/" << QString();
        QTest::newRow("no host") << "https:///api/holiday/year/" << QString();
        QTest::newRow("not an address") << "https://exa mple.com/" << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void addresses()
    {
        QFETCH(QString, base);
        QFETCH(QString, url);
        const std::optional<QUrl> formed = HolidayCalendarService::requestUrl(base, 2026);
        QCOMPARE(formed ? formed->toString() : QString(), url);
    }

    // Swapping the host turns the fake server's http base into http to a host that is not
    // loopback, which requestUrl rejects, so the sync fails before any request reaches the server.
    void nonHttpsBaseFailsWithoutARequest()
    {
        FakeHolidayServer server;
        server.script(kPath2026, kGood2026);
        QString base = server.baseUrl();
        // The same server, named by an address that is not this machine's loopback.
        base.replace(QStringLiteral("127.0.0.1"), QStringLiteral("example.com"));
        verifyFailure(sync(base), kInvalidUrlEn);
        QVERIFY(server.requests().isEmpty());
    }

    void selfSignedCertificateIsRefusedUntilTrusted()
    {
        // The server presents a self-signed certificate; the first sync fails during the TLS
        // handshake, before any request path is read.
        const FakeHolidayServer::Identity identity = FakeHolidayServer::makeSelfSigned();
        QVERIFY(!identity.certificate.isNull());
        FakeHolidayServer server(&identity);
        server.script(kPath2026, kGood2026);
        server.script(kPath2027, kGood2027);

        verifyFailure(sync(server.baseUrl()), kTransport);
        QVERIFY(server.requests().isEmpty());

        // The default configuration is process-wide, so the trusting one is put back to the saved
        // one right after the sync, keeping later tests unaffected.
        const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = saved;
        trusting.addCaCertificate(identity.certificate);
        QSslConfiguration::setDefaultConfiguration(trusting);
        const HolidaySyncSource::Outcome outcome = sync(server.baseUrl());
        QSslConfiguration::setDefaultConfiguration(saved);
        QVERIFY(outcome);
        QCOMPARE(outcome.value().days.size(), 3);
        QCOMPARE(server.requests(), (QList<QString>{kPath2026, kPath2027}));
    }

    // The service is destroyed in the inner scope while its request is stalled, and the callback
    // must never run.
    void destroyedMidRequestNeverAnswers()
    {
        FakeHolidayServer server;
        server.script(kPath2026, Reply{200, {}, Mode::stall});
        QNetworkAccessManager network;
        ManualClock clock(kNewYearsEve);
        bool answered = false;
        {
            HolidayCalendarService service(network, clock, server.baseUrl());
            service.syncNationalHolidays([&answered](HolidaySyncSource::Outcome) { answered = true; });
            QTRY_COMPARE(server.requests().size(), 1);
        }
        // The request is gone (the server sees the hang-up) and no answer came.
        QTRY_COMPARE(server.hangUps(), 1);
        // Processes any queued events once more, so a late callback would have run before answered
        // is checked.
        QCoreApplication::processEvents();
        QVERIFY(!answered);
    }
};

// Only network objects are used, so a QCoreApplication-based test main is enough.
QTEST_GUILESS_MAIN(HolidayCalendarServiceTest)
#include "HolidayCalendarServiceTest.moc"
