/*
 * Tests the SettingsRows helpers and the small row widgets the settings pages are built from. Time
 * parsing and formatting are checked as pure functions against a fixed "now". The widget tests
 * build a row, card or holder on its own, show it, and check its sizes, visibility, focus and the
 * settings it writes. The sound rows run over an EngineWorld, whose clock and sound output the
 * test drives. Tests that change the application palette or the global language L::lang put them
 * back before returning.
 */
#include "settings/SettingsRows.h"
#include "../engine/support/EngineWorld.h"
#include "settings/HelpButton.h"
#include "settings/MarkSwap.h"
#include "settings/RevealBox.h"
#include "settings/SettingsCard.h"
#include "settings/SettingsRow.h"
#include "settings/SoundRow.h"
#include "settings/SwitchButton.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

class SettingsRowsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a text and the date-time dateFromHHmm should make of it at 15:42:17 UTC. As
    // the rows show, exactly two numbers are needed; any other count gives back now unchanged.
    void timeTextsBecomeTodaysDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDate today(2026, 3, 2);
        const QTimeZone utc = QTimeZone::utc();
        const QDateTime now(today, QTime(15, 42, 17), utc);
        // Single digits count, so 9:5 becomes 09:05.
        QTest::newRow("short pieces") << "9:5" << QDateTime(today, QTime(9, 5), utc);
        QTest::newRow("a piece that is no number is skipped")
            << "12:xx:30" << QDateTime(today, QTime(12, 30), utc);
        QTest::newRow("three numbers") << "12:30:15" << now;
        QTest::newRow("one number") << "12" << now;
        QTest::newRow("no number") << "abc" << now;
        QTest::newRow("empty") << "" << now;
        // Hours and minutes are added to the day's midnight rather than checked against a clock:
        // 25 h 70 min is 26 h 10 min, which is 02:10 on the next day.
        QTest::newRow("past the clock rolls into tomorrow")
            << "25:70" << QDateTime(today.addDays(1), QTime(2, 10), utc);
        QTest::newRow("midnight") << "00:00" << QDateTime(today, QTime(0, 0), utc);
        // Splitting on colons leaves empty pieces here; they are dropped, leaving 7 and 45.
        QTest::newRow("empty pieces are dropped") << "::7::45" << QDateTime(today, QTime(7, 45), utc);
        QTest::newRow("negative minutes go back")
            << "0:-30" << QDateTime(today.addDays(-1), QTime(23, 30), utc);
        QTest::newRow("a plus sign is part of a number") << "+9:05" << QDateTime(today, QTime(9, 5), utc);
        // Blanks make a piece no number: only one number is left, so the text is unusable.
        QTest::newRow("blank before the hour") << " 9:05" << now;
        QTest::newRow("blank after the minute") << "9:05 " << now;
        QTest::newRow("blank inside") << "9: 05" << now;
        QTest::newRow("tab before the hour") << "\t9:05" << now;
        // A digit from another script is not read as a number, so only one number is left.
        QTest::newRow("digits of another script") << "\u0669:05" << now;
        // Numbers too large to make a date give back now rather than a wrapped-round time.
        QTest::newRow("a number too large for any clock") << "99999999999999999999:00" << now;
        QTest::newRow("minutes beyond a calendar") << "0:9223372036854775807" << now;
    }

    void timeTextsBecomeTodaysDates()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        // Must match the now in the data rows, which use it as the expected value for unusable
        // texts.
        const QDateTime now(QDate(2026, 3, 2), QTime(15, 42, 17), QTimeZone::utc());
        QCOMPARE(SettingsRows::dateFromHHmm(text, now), expected);
    }

    // A desktop theme may leave the placeholder colour dark on a dark page: secondary
    // texts take our own dimmed text of the look in force, and follow a switch.
    void secondaryTextsTakeOurOwnDimmedText()
    {
        // Restores the default palette when the slot returns, including when a failed comparison
        // returns early.
        const auto restore = qScopeGuard([] { QApplication::setPalette(QPalette()); });
        QPalette desktop = Palette(true).toolkit();
        // A half-transparent black placeholder would be unreadable on the dark page, so matching
        // it would mean the label took the desktop colour.
        desktop.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 128));
        QApplication::setPalette(desktop);
        std::unique_ptr<QLabel> label(SettingsRows::secondaryLabel(Fonts::callout()));
        // Reads the colour the label actually paints with: its palette's colour for its foreground
        // role.
        const auto ink = [&label] { return label->palette().color(label->foregroundRole()); };
        QCOMPARE(ink(), Palette(true).secondary());

        desktop = Palette(false).toolkit();
        desktop.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 128));
        QApplication::setPalette(desktop);
        // The palette change reaches the label through events, so the comparison is retried until
        // it arrives.
        QTRY_COMPARE(ink(), Palette(false).secondary());
    }

    void datesBecomeTwoDigitTimes()
    {
        const QTimeZone utc = QTimeZone::utc();
        // Seconds are dropped, not rounded: 07:05:59 is written as 07:05.
        QCOMPARE(SettingsRows::hhmmFromDate(QDateTime(QDate(2026, 3, 2), QTime(7, 5, 59), utc)),
                 QStringLiteral("07:05"));
        QCOMPARE(SettingsRows::hhmmFromDate(QDateTime(QDate(2026, 3, 2), QTime(23, 59), utc)),
                 QStringLiteral("23:59"));
        // A text read and written back loses only what was never a time.
        const QDateTime now(QDate(2026, 3, 2), QTime(1, 2), utc);
        // 9:5 parses to 09:05, and writing it back pads both pieces to two digits.
        QCOMPARE(SettingsRows::hhmmFromDate(SettingsRows::dateFromHHmm(QStringLiteral("9:5"), now)),
                 QStringLiteral("09:05"));
    }

    void cardDividersFollowTheShownRows()
    {
        // Dividers count only the rows that are shown, so the card must be shown before counting.
        SettingsCard card;
        auto* first = new QLabel(QStringLiteral("a"));
        auto* second = new QLabel(QStringLiteral("b"));
        auto* third = new QLabel(QStringLiteral("c"));
        card.addRow(first);
        card.addRow(second);
        card.addRow(third);
        card.show();
        // One line between each neighbouring pair of the three rows.
        QCOMPARE(card.visibleDividers(), 2);
        second->hide();
        // With the middle row hidden, the first and third rows are left with one line between
        // them.
        QCOMPARE(card.visibleDividers(), 1);
        first->hide();
        // The top shown row never has a line above it.
        QCOMPARE(card.visibleDividers(), 0);
        second->show();
        // The second and third rows are shown again, with one line between them.
        QCOMPARE(card.visibleDividers(), 1);
    }

    void aPageAsksForRoomForRowsAddedLater()
    {
        QWidget page;
        // Returns the layout inside the page's scroll area, where the rows go.
        QVBoxLayout* layout = SettingsRows::scrollingPage(&page);
        auto* first = new QLabel(QStringLiteral("first"));
        first->setFixedHeight(150);
        layout->addWidget(first);
        page.show();
        // The size hint is taken after show, so the later growth is measured from a settled
        // layout.
        const int before = page.sizeHint().height();
        auto* added = new QLabel(QStringLiteral("added"));
        added->setFixedHeight(100);
        layout->addWidget(added);
        // The new row is laid out through posted events, so the size hint is polled until it has
        // grown by at least the row's 100 px.
        QTRY_VERIFY(page.sizeHint().height() >= before + 100);
        // A page that fits shows no scroll bar.
        page.resize(640, page.sizeHint().height());
        // The scroll bar's visibility follows the resize through the layout, so it is polled too.
        QTRY_VERIFY(!page.findChild<QScrollArea*>()->verticalScrollBar()->isVisible());
    }

    void heldTextSizesToItsContent_data()
    {
        // true builds a MarkSwap and false a RevealBox, each holding the same label.
        QTest::addColumn<bool>("swap");
        QTest::newRow("mark swap") << true;
        QTest::newRow("reveal box") << false;
    }

    // Measured while the page is built, the text set after: once the page shows, the
    // holder has the room of the text.
    void heldTextSizesToItsContent()
    {
        QFETCH(bool, swap);
        QWidget page;
        auto* line = new QHBoxLayout(&page);
        auto* text = new QLabel;
        // The cast gives both branches one type; the check-mark label is the other side of the
        // swap.
        QWidget* holder = swap ? static_cast<QWidget*>(new MarkSwap(text, new QLabel(QStringLiteral("✓")),
                                                                    Qt::AlignLeft | Qt::AlignVCenter))
                               : new RevealBox(text, Motion::platformDefault(), RevealBox::Entrance::grow);
        line->addWidget(holder);
        line->addStretch(1);
        page.resize(600, 80);
        // Lays the line out now, while the label is still empty, so the holder first measures no
        // text.
        line->activate();
        text->setText(QStringLiteral("Last synced: 3/1/26 8:00 AM"));
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The holder must grow to the text set after that first measure; the new size arrives only
        // after showing, hence the polling.
        QTRY_VERIFY(text->width() >= text->sizeHint().width());
        QVERIFY(text->height() >= text->sizeHint().height());
        // The whole label is visible, so the holder clips none of it.
        QCOMPARE(text->visibleRegion().boundingRect(), text->rect());
    }

    void switchesCarryTheirLabelAndTakeFocus()
    {
        std::unique_ptr<SettingsRow> row(SettingsRows::toggleRow(QStringLiteral("eye"), NamedColor::cyan));
        // The row's text becomes the switch's accessible name, the name that screen readers
        // announce.
        row->setText(QStringLiteral("Eye Care"));
        SwitchButton* toggle = row->switchButton();
        QVERIFY(toggle);
        QCOMPARE(toggle->accessibleName(), QStringLiteral("Eye Care"));
        QCOMPARE(toggle->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(toggle->cursor().shape(), Qt::PointingHandCursor);
        // Shown so the switch can take focus; a hidden widget would not receive the key.
        row->show();
        toggle->setFocus();
        // Space toggles the focused switch, so the switch works from the keyboard.
        QTest::keyClick(toggle, Qt::Key_Space);
        QVERIFY(toggle->isChecked());
    }

    void helpOpensAPopoverThatAClickElsewhereCloses()
    {
        QWidget window;
        auto* help = new HelpButton(&window);
        // Markup in the text checks that it is shown as written, not rendered.
        help->setHelpText(QStringLiteral("<b>plain</b> help"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(help, Qt::LeftButton);
        QVERIFY(help->isPopoverOpen());
        QFrame* popover = help->popover();
        // A popup window closes when clicked outside it, which is how a click elsewhere closes the
        // popover.
        QVERIFY(popover->windowFlags() & Qt::Popup);
        // Keeps the click that closes the popover from being replayed onto the help button, which
        // would open it again.
        QVERIFY(popover->testAttribute(Qt::WA_NoMouseReplay));
        auto* label = popover->findChild<QLabel*>();
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), QStringLiteral("<b>plain</b> help"));
        // The button's open flag follows the close through events, so it is polled.
        popover->close();
        QTRY_VERIFY(!help->isPopoverOpen());
    }

    void soundRowWritesItsFieldsAndPreviewsEvenWhenSoundIsOff()
    {
        EngineWorld world;
        // Configured before launch, so the row starts with the sound off, a known sound and a
        // repeat count of 3.
        world.configure([](AppConfig& config) {
            config.soundEnabled = false;
            config.alertSound = QStringLiteral("Hero");
            config.alertSoundRepeatCount = 3;
        });
        AppState& state = world.launch();
        // The row is given the config members it edits: the on/off flag, the sound name and the
        // repeat count.
        SoundRow row(state, QStringLiteral("speaker.wave.2.fill"), NamedColor::orange,
                     &AppConfig::soundEnabled, &AppConfig::alertSound, &AppConfig::alertSoundRepeatCount);
        row.refresh(QStringLiteral("Reminder Sound"));
        row.show();
        // The picker stays hidden while the sound is off.
        QVERIFY(!row.soundPicker()->isVisible());

        row.switchLine()->switchButton()->click();
        QVERIFY(state.config().soundEnabled);
        QVERIFY(row.soundPicker()->isVisible());
        QCOMPARE(row.soundPicker()->currentText(), QStringLiteral("Hero"));
        QCOMPARE(row.repeatStepper()->value(), 3);

        row.repeatStepper()->stepUp();
        QCOMPARE(state.config().alertSoundRepeatCount, 4);
        for (int i = 0; i < 12; ++i)
            row.repeatStepper()->stepUp();
        // 4 plus twelve more steps stops at 10, the stepper's upper bound.
        QCOMPARE(state.config().alertSoundRepeatCount, 10);

        row.soundPicker()->setCurrentIndex(row.soundPicker()->findText(QStringLiteral("Tink")));
        // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so
        // the signal is emitted by hand to act as a pick.
        Q_EMIT row.soundPicker()->activated(row.soundPicker()->currentIndex());
        QCOMPARE(state.config().alertSound, QStringLiteral("Tink"));

        // Turn the master switch off again: the preview still sounds, every time asked.
        row.switchLine()->switchButton()->click();
        QVERIFY(!state.config().soundEnabled);
        // Emptied so that only the preview's plays are counted.
        world.sound.clear();
        row.previewButton()->click();
        // Ten seconds on the world's clock let every play of the repeat count of 10 happen.
        world.advance(std::chrono::seconds(10));
        QCOMPARE(world.sound.played(), QStringList(10, QStringLiteral("Tink")));
    }

    void soundRowShowsAnUnknownSoundUnselectedAndWritesNothing()
    {
        EngineWorld world;
        world.configure([](AppConfig& config) {
            config.breakDetectSound = true;
            config.breakDetectSoundName = QStringLiteral("Tink");
        });
        AppState& state = world.launch();
        // An imported or hand-edited value that is none of the offered sounds.
        state.editConfig([](AppConfig& config) { config.breakDetectSoundName = QStringLiteral("Chime"); });
        // Advances the clock past the edit before the number of store writes is read.
        world.advance(std::chrono::seconds(1));
        SoundRow row(state, QStringLiteral("ear.fill"), NamedColor::teal, &AppConfig::breakDetectSound,
                     &AppConfig::breakDetectSoundName);
        // Writes so far; they are compared after refresh to show that showing the row writes
        // nothing back.
        const qint64 writes = world.storeWrites();
        row.refresh(QStringLiteral("Activity Detection Sound"));
        world.advance(std::chrono::seconds(1));
        // An unknown value leaves the picker with no selection rather than choosing another sound.
        QCOMPARE(row.soundPicker()->currentIndex(), -1);
        // Built without a repeat-count member, the row has no stepper.
        QVERIFY(!row.repeatStepper());
        QCOMPARE(state.config().breakDetectSoundName, QStringLiteral("Chime"));
        QCOMPARE(world.storeWrites(), writes);
        world.sound.clear();
        row.previewButton()->click();
        // The preview plays the stored value as it stands, once.
        QCOMPARE(world.sound.played(), QStringList{QStringLiteral("Chime")});
    }

    void optionsAreRenamedInPlaceAndUnknownValuesShowNoSelection()
    {
        QComboBox picker;
        // L::lang is global, so it is saved here and put back at the end.
        const AppLanguage saved = L::lang;
        L::lang = AppLanguage::en;
        // Options carry raw values with shown titles; select() picks by raw value.
        SettingsRows::setOptions(&picker, SettingsRows::breakPositionOptions());
        SettingsRows::select(&picker, QStringLiteral("center"));
        QCOMPARE(picker.currentText(), QStringLiteral("Center"));
        L::lang = AppLanguage::zh;
        // Setting the options again after the language change relabels the same entries and keeps
        // the selected value.
        SettingsRows::setOptions(&picker, SettingsRows::breakPositionOptions());
        QCOMPARE(picker.currentText(), QStringLiteral("屏幕中央"));
        QCOMPARE(picker.count(), 5);
        SettingsRows::select(&picker, QStringLiteral("bottom_left"));
        // bottom_left is not among the five options, so nothing stays selected.
        QCOMPARE(picker.currentIndex(), -1);
        L::lang = saved;
    }
};

QTEST_MAIN(SettingsRowsTest)
#include "SettingsRowsTest.moc"
