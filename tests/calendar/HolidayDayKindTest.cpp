/*
 * Checks the Chinese and English label of each HolidayDayKind and whether it counts as a workday;
 * make-up and ordinary workdays do, while holidays and days off do not.
 */
#include "calendar/HolidayDayKind.h"
#include "model/L.h"

#include <QTest>

class HolidayDayKindTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // L::lang is global, and resetting it after each test function keeps the language set here
    // from leaking into later tests.
    void cleanup() { L::lang = AppLanguage::system; }

    void labelsAndWorkDays_data()
    {
        QTest::addColumn<HolidayDayKind>("kind");
        QTest::addColumn<QString>("zh");
        QTest::addColumn<QString>("en");
        QTest::addColumn<bool>("isWorkDay");
        QTest::newRow("holiday off") << HolidayDayKind::holidayOff << "放假"
                                     << "Holiday off" << false;
        QTest::newRow("make-up workday") << HolidayDayKind::makeupWorkday << "调休上班"
                                         << "Make-up workday" << true;
        QTest::newRow("workday") << HolidayDayKind::workday << "工作日"
                                 << "Workday" << true;
        QTest::newRow("day off") << HolidayDayKind::dayOff << "休息日"
                                 << "Day off" << false;
    }
    void labelsAndWorkDays()
    {
        QFETCH(HolidayDayKind, kind);
        QFETCH(QString, zh);
        QFETCH(QString, en);
        QFETCH(bool, isWorkDay);
        // The label is read from L::lang when called, so the same kind yields both texts.
        L::lang = AppLanguage::zh;
        QCOMPARE(HolidayDayKinds::label(kind), zh);
        L::lang = AppLanguage::en;
        QCOMPARE(HolidayDayKinds::label(kind), en);
        QCOMPARE(HolidayDayKinds::isWorkDay(kind), isWorkDay);
    }
};

QTEST_GUILESS_MAIN(HolidayDayKindTest)
#include "HolidayDayKindTest.moc"
