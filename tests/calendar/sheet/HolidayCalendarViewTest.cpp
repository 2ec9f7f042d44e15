// The holiday calendar sheet on a real store and state: empty state, selection, the
// detail across months, both languages, and names from the network shown as typed.
#include "calendar/sheet/HolidayCalendarView.h"
#include "../../engine/support/EngineWorld.h"
#include "calendar/sheet/HolidayDayCell.h"
#include "model/L.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>

namespace {

// The opening date for the empty-schedule test; that test later stores this same date in the
// schedule, so the new day falls in the month already shown.
const QDate kOpening(2026, 3, 2);

// Turns sync on and stores a schedule spanning 2025 and 2026: 1 October off in both years and
// Sunday 27 September 2026 as a make-up workday. Only 2026-10-01 gets a name, which callers can
// replace to test how names are shown.
void holdSchedule(EngineWorld& world, const QString& name = QStringLiteral("国庆节"))
{
    world.configure([&](AppConfig& config) {
        config.holidaySyncEnabled = true;
        config.holidayCalendar = {{QStringLiteral("2025-10-01"), false},
                                  {QStringLiteral("2026-10-01"), false},
                                  {QStringLiteral("2026-09-27"), true}};
        config.holidayCalendarNames = {{QStringLiteral("2026-10-01"), name}};
    });
}

// Day cells carry the object name day-yyyy-MM-dd; the result is null when no child has that name.
HolidayDayCell* cell(HolidayCalendarView& view, const char* key)
{
    return view.findChild<HolidayDayCell*>(QStringLiteral("day-") + QLatin1String(key));
}

// Gives an empty string when no label has that name, so a missing label fails a comparison instead
// of dereferencing null.
QString labelText(HolidayCalendarView& view, const char* name)
{
    const QLabel* label = view.findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QString();
}

} // namespace

class HolidayCalendarViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test. chineseHeaderAndPicker switches the shared L::lang to Chinese, and
    // this puts it back for the tests that expect English texts.
    void init() { L::lang = AppLanguage::en; }

    void emptyScheduleShowsOnlyTheEmptyState()
    {
        EngineWorld world;
        world.configure([](AppConfig& config) { config.holidaySyncEnabled = true; });
        AppState& state = world.launch();
        HolidayCalendarView view(state, kOpening);
        QVERIFY(view.findChild<QWidget*>(QStringLiteral("emptyState")));
        QVERIFY(!view.findChild<QWidget*>(QStringLiteral("calendarBody")));
        QCOMPARE(view.width(), HolidayCalendarView::kWidth);
        // The sheet is window modal, blocking only the window it belongs to.
        QCOMPARE(view.windowModality(), Qt::WindowModal);

        // A download finishing while the sheet is open shows at once.
        state.editConfig(
            [](AppConfig& config) { config.holidayCalendar.insert(QStringLiteral("2026-03-02"), false); });
        // QTRY_VERIFY keeps processing events until the condition holds, so the rebuild may arrive
        // after editConfig returns.
        QTRY_VERIFY(view.findChild<QWidget*>(QStringLiteral("calendarBody")));
        QVERIFY(!view.findChild<QWidget*>(QStringLiteral("emptyState")));
    }

    void selectingADayKeepsItAcrossMonths()
    {
        EngineWorld world;
        holdSchedule(world);
        AppState& state = world.launch();
        L::lang = AppLanguage::en;
        HolidayCalendarView view(state, QDate(2026, 9, 15));
        QCOMPARE(view.selectedDate(), QDate(2026, 9, 15));
        // A valid ring colour on a cell marks it as the selected day; the opening date starts
        // selected.
        QVERIFY(cell(view, "2026-09-15")->look().ring.isValid());

        QTest::mouseClick(cell(view, "2026-09-27"), Qt::LeftButton);
        QTRY_COMPARE(view.selectedDate(), QDate(2026, 9, 27));
        // Clicking the selected day again keeps it selected. The cell is looked up afresh and
        // checked for null inside the wait, since the grid may be rebuilt after a click.
        QTest::mouseClick(cell(view, "2026-09-27"), Qt::LeftButton);
        QTRY_VERIFY(cell(view, "2026-09-27") && cell(view, "2026-09-27")->look().ring.isValid());
        QCOMPARE(view.selectedDate(), QDate(2026, 9, 27));
        QVERIFY(!cell(view, "2026-09-15")->look().ring.isValid());
        // The detail labels describe the selected day from its true entry in the stored schedule.
        QCOMPARE(labelText(view, "detailKind"), QStringLiteral("Make-up workday"));
        QCOMPARE(labelText(view, "detailSource"), QStringLiteral("Official schedule"));

        QTest::mouseClick(view.findChild<QToolButton*>(QStringLiteral("nextMonth")), Qt::LeftButton);
        // The detail still shows the September selection after moving to October; 1 October, a
        // named day off, is drawn bold with a dot.
        QTRY_COMPARE(labelText(view, "monthTitle"), QStringLiteral("October 2026"));
        QCOMPARE(labelText(view, "detailDate"), QStringLiteral("Sunday, September 27, 2026"));
        QVERIFY(cell(view, "2026-10-01")->look().bold);
        QVERIFY(cell(view, "2026-10-01")->look().dot.isValid());
    }

    // The schedule holds only 2025 and 2026, and the month buttons stay within those years: one
    // step forward from December 2026 goes to January 2025, and one step back from there goes to
    // December 2025, not December 2024.
    void monthButtonsStayWithinTheYearsHeld()
    {
        EngineWorld world;
        holdSchedule(world);
        AppState& state = world.launch();
        HolidayCalendarView view(state, QDate(2026, 12, 5));
        view.shiftMonth(1);
        QCOMPARE(view.displayedYear(), 2025);
        QCOMPARE(view.displayedMonth(), 1);
        view.shiftMonth(-1);
        QCOMPARE(view.displayedYear(), 2025);
        QCOMPARE(view.displayedMonth(), 12);
        // The picker keeps the month.
        auto* picker = view.findChild<QComboBox*>(QStringLiteral("yearPicker"));
        // One picker entry per year held, two here.
        QCOMPARE(picker->count(), 2);
        view.chooseYear(2026);
        QCOMPARE(view.displayedMonth(), 12);
        QCOMPARE(view.displayedYear(), 2026);
    }

    // present is given an explicit instant and a shown parent, so the selected day does not depend
    // on the real clock.
    void opensOnTheShanghaiDayOfNow()
    {
        EngineWorld world;
        holdSchedule(world);
        AppState& state = world.launch();
        QWidget hours;
        hours.show();
        // 20:00 UTC on 30 September is already 1 October in Shanghai.
        const QDateTime now(QDate(2026, 9, 30), QTime(20, 0), QTimeZone::utc());
        // The QPointer becomes null once the sheet is deleted, which lets the wait after the click
        // on closeButton see that closing destroys the sheet rather than only hiding it.
        QPointer<HolidayCalendarView> view = HolidayCalendarView::present(state, now, &hours);
        QVERIFY(view->isVisible());
        QCOMPARE(view->selectedDate(), QDate(2026, 10, 1));
        QCOMPARE(view->displayedMonth(), 10);
        QTest::mouseClick(view->findChild<QToolButton*>(QStringLiteral("closeButton")), Qt::LeftButton);
        QTRY_VERIFY(!view);
    }

    // 2027 is not held, so the picker has no current entry (index -1) while the view still shows
    // 2027; choosing 2025 afterwards keeps March.
    void yearNotHeldShowsNoPickerEntry()
    {
        EngineWorld world;
        holdSchedule(world);
        AppState& state = world.launch();
        HolidayCalendarView view(state, QDate(2027, 3, 1));
        QCOMPARE(view.displayedYear(), 2027);
        QCOMPARE(view.findChild<QComboBox*>(QStringLiteral("yearPicker"))->currentIndex(), -1);
        view.chooseYear(2025);
        QCOMPARE(view.displayedYear(), 2025);
        QCOMPARE(view.displayedMonth(), 3);
    }

    void chineseHeaderAndPicker()
    {
        L::lang = AppLanguage::zh;
        EngineWorld world;
        holdSchedule(world);
        AppState& state = world.launch();
        L::lang = AppLanguage::zh;
        HolidayCalendarView view(state, QDate(2026, 10, 1));
        QStringList header;
        for (const QLabel* label : view.findChildren<QLabel*>(QStringLiteral("weekdayHeader")))
            header.append(label->text());
        // The header starts on Sunday, matching the grid whose first column is Sunday.
        QCOMPARE(header, (QStringList{"日", "一", "二", "三", "四", "五", "六"}));
        auto* picker = view.findChild<QComboBox*>(QStringLiteral("yearPicker"));
        // The picker's first entry is the earliest year held and its current entry is the year
        // shown; the month title and the detail name follow the selected day, 1 October 2026.
        QCOMPARE(picker->itemText(0), QStringLiteral("2025年"));
        QCOMPARE(picker->currentText(), QStringLiteral("2026年"));
        QCOMPARE(labelText(view, "monthTitle"), QStringLiteral("2026年10月"));
        QCOMPARE(labelText(view, "detailName"), QStringLiteral("国庆节"));
    }

    void weekdayHeaderStandsAboveItsColumns()
    {
        EngineWorld world;
        holdSchedule(world);
        AppState& state = world.launch();
        // February 2026 starts on a Sunday: the first cell of the grid is a day.
        HolidayCalendarView view(state, QDate(2026, 2, 10));
        // The sheet is shown and exposed first, so the layout has given every widget its final
        // geometry.
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QList<QLabel*> header = view.findChildren<QLabel*>(QStringLiteral("weekdayHeader"));
        QCOMPARE(header.size(), 7);
        // Maps a widget's rectangle into the view's coordinates, so header labels and cells in
        // different containers can be compared.
        const auto box = [&view](const QWidget* widget) {
            return QRect(widget->mapTo(&view, QPoint(0, 0)), widget->size());
        };
        const QRect sunday = box(cell(view, "2026-02-01"));
        const QRect saturday = box(cell(view, "2026-02-07"));
        // QRect::bottom() is inclusive, hence the +1: the first row of cells starts exactly 12
        // pixels below the header.
        QCOMPARE(sunday.top() - (box(header.first()).bottom() + 1), 12);
        // Each header label is centred over its column to within one pixel, checked at Sunday and
        // at Saturday.
        QVERIFY(qAbs(box(header.first()).center().x() - sunday.center().x()) <= 1);
        QVERIFY(qAbs(box(header.last()).center().x() - saturday.center().x()) <= 1);
    }

    // The stored name looks like markup; the label is set to plain text, so the tags appear
    // literally instead of as bold text.
    void namesAreShownAsTyped()
    {
        EngineWorld world;
        holdSchedule(world, QStringLiteral("<b>x</b>"));
        AppState& state = world.launch();
        HolidayCalendarView view(state, QDate(2026, 10, 1));
        const QLabel* name = view.findChild<QLabel*>(QStringLiteral("detailName"));
        QVERIFY(name);
        QCOMPARE(name->text(), QStringLiteral("<b>x</b>"));
        QCOMPARE(name->textFormat(), Qt::PlainText);
        // The tooltip is rich text made from the plain name: the tags show as typed.
        const QString tip = cell(view, "2026-10-01")->toolTip();
        // The tooltip is rich text, so the name must appear with its angle brackets escaped, and
        // the raw tag must not appear at all.
        QVERIFY(tip.contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;")));
        QVERIFY(!tip.contains(QStringLiteral("<b>x")));
    }
};

// Widgets are created, so the test main must build a QApplication.
QTEST_MAIN(HolidayCalendarViewTest)
#include "HolidayCalendarViewTest.moc"
