/*
 * Checks the reminder page and its list editor. The editor's trimming and index rules are tested
 * on plain lists first. The page is then driven through a PageWorld, and each click or key is
 * checked against what lands in the stored config. Further tests cover keyboard focus order,
 * wrapping of long messages, lead-time combos that keep stored values not on their list, and the
 * pre-break notice's permission request and previews against the fake notifier.
 */
#include "settings/ReminderTab.h"
#include "PageWorld.h"
#include "settings/ReminderListEditor.h"
#include "settings/SettingsRow.h"
#include "settings/SwitchButton.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

class ReminderTabTest final : public QObject {
    Q_OBJECT

    static SwitchButton* noticeSwitch(ReminderTab& tab)
    {
        // The row is found by its object name, so the page must keep "preBreakNoticeRow" for this
        // helper to reach the switch.
        return tab.findChild<SettingsRow*>("preBreakNoticeRow")->switchButton();
    }

private Q_SLOTS:
    // Each row gives trimmed() a text and its expected result. ASCII spaces, tabs, ideographic
    // spaces and no-break spaces come off both ends; everything else stays.
    void trimmingTakesSpacesAndTabsOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("spaces") << "  drink  "
                                << "drink";
        QTest::newRow("tabs") << "\tstretch\t"
                              << "stretch";
        QTest::newRow("ideographic space")
            << QString::fromUtf8("\u3000喝水\u3000") << QString::fromUtf8("喝水");
        QTest::newRow("no-break space") << QString::fromUtf8("\u00a0walk\u00a0") << "walk";
        // Unlike QString::trimmed, which would strip them, line breaks at the ends are kept.
        QTest::newRow("line breaks stay") << "\nwalk\n"
                                          << "\nwalk\n";
        QTest::newRow("inner spaces stay") << " look  away "
                                           << "look  away";
        // A text made only of blanks trims to the empty string, which add() then refuses.
        QTest::newRow("only blanks") << " \t\u3000 "
                                     << "";
    }

    void trimmingTakesSpacesAndTabsOnly()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ReminderListEditor::trimmed(text), expected);
    }

    // edited and deleted are indexes into {"a", "b", "c"}; after is the list once the open edit is
    // saved after the deletion.
    void anEditFollowsItsMessage_data()
    {
        QTest::addColumn<int>("edited");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<QStringList>("after");
        // Trace: the edit is on index 2 ("c"). Deleting index 0 leaves {"b", "c"} and moves the
        // edit to index 1, so saving writes "EDIT" there.
        QTest::newRow("delete above the edited message") << 2 << 0 << QStringList{"b", "EDIT"};
        QTest::newRow("delete below it") << 0 << 2 << QStringList{"EDIT", "b"};
        // Deleting the message under edit drops the edit, so the later saveEdit writes nothing and
        // only the deletion shows.
        QTest::newRow("delete the edited message itself") << 1 << 1 << QStringList{"a", "c"};
    }

    void anEditFollowsItsMessage()
    {
        QFETCH(int, edited);
        QFETCH(int, deleted);
        QFETCH(QStringList, after);
        QStringList list{"a", "b", "c"};
        ReminderListEditor editor;
        editor.beginEdit(list, edited);
        QCOMPARE(editor.editingText(), list.at(edited));
        // The spaces around the text check that saveEdit stores it trimmed.
        editor.setEditingText(QStringLiteral(" EDIT "));
        QVERIFY(editor.remove(list, deleted));
        editor.saveEdit(list);
        QCOMPARE(list, after);
        // In every row the edit is closed after saveEdit, whether it wrote or was dropped.
        QVERIFY(!editor.editingIndex());
    }

    // Covers each case where the editor refuses: a blank edit, an edit whose index has fallen off
    // the list, deleting the only message, and a blank add.
    void editsAndAddsThatCannotApplyChangeNothing()
    {
        QStringList list{"a", "b"};
        ReminderListEditor editor;
        editor.beginEdit(list, 1);
        editor.setEditingText(QStringLiteral("  \t"));
        // A blank edit returns false and still closes the edit, leaving "b" as it was.
        QVERIFY(!editor.saveEdit(list));
        QVERIFY(!editor.editingIndex());
        // The list got shorter while the edit was open.
        editor.beginEdit(list, 1);
        // Index 1 no longer exists, so saveEdit must return false instead of writing past the end.
        list.removeLast();
        editor.setEditingText(QStringLiteral("late"));
        QVERIFY(!editor.saveEdit(list));
        QCOMPARE(list, QStringList{"a"});
        // The last message cannot be deleted; a blank add adds nothing; a duplicate is added.
        QVERIFY(!editor.remove(list, 0));
        QVERIFY(!ReminderListEditor::add(list, QStringLiteral("   ")));
        // " a " is trimmed to "a" and added even though "a" is already present.
        QVERIFY(ReminderListEditor::add(list, QStringLiteral(" a ")));
        QCOMPARE(list, (QStringList{"a", "a"}));
    }

    void messagesAreAddedEditedAndDeletedOnThePage()
    {
        PageWorld page([](AppConfig& config) { config.reminders = {QStringLiteral("Walk")}; });
        ReminderTab tab(page.services);
        tab.show();
        QCOMPARE(tab.messageRows(), 1);
        // With a single message its delete cross is hidden, matching the editor's refusal to
        // remove the last one.
        QVERIFY(!tab.messageDelete(0)->isVisible());

        auto* field = tab.findChild<QLineEdit*>("newReminder");
        auto* arrow = tab.findChild<QToolButton*>("addReminder");
        // Blank text hides the add arrow. Return then adds nothing and leaves the field's text in
        // place.
        QTest::keyClicks(field, QStringLiteral("   "));
        QVERIFY(!arrow->isVisible());
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(page.config().reminders, QStringList{"Walk"});
        QCOMPARE(field->text(), QStringLiteral("   "));
        field->clear();
        // Non-blank text shows the arrow; clicking it stores the trimmed "Drink" and clears the
        // field.
        QTest::keyClicks(field, QStringLiteral("  Drink  "));
        QVERIFY(arrow->isVisible());
        arrow->click();
        QCOMPARE(page.config().reminders, (QStringList{"Walk", "Drink"}));
        QVERIFY(field->text().isEmpty());
        QCOMPARE(tab.messageRows(), 2);
        QVERIFY(tab.messageDelete(0)->isVisible());
        QVERIFY(tab.messageDelete(1)->isVisible());

        // A click opens the edit; Escape closes it with the old text.
        QTest::mouseClick(tab.messageLabel(1), Qt::LeftButton);
        QVERIFY(tab.messageEdit(1)->isVisible());
        QCOMPARE(tab.messageEdit(1)->text(), QStringLiteral("Drink"));
        QTest::keyClick(tab.messageEdit(1), Qt::Key_Escape);
        QVERIFY(!tab.messageEdit(1)->isVisible());
        QCOMPARE(tab.messageLabel(1)->text(), QStringLiteral("Drink"));

        // Delete above an open edit: the edit stays on its message.
        field->setText(QStringLiteral("Stretch"));
        // addReminder is called directly and takes the field's "Stretch" as the third message.
        tab.addReminder();
        QTest::mouseClick(tab.messageLabel(2), Qt::LeftButton);
        // selectAll makes the typed text replace "Stretch" rather than append to it.
        tab.messageEdit(2)->selectAll();
        QTest::keyClicks(tab.messageEdit(2), QStringLiteral("Stretch your back"));
        // Deleting row 0 shifts the rows up. The open edit follows its message from row 2 to row
        // 1, and Return saves it onto "Stretch".
        tab.messageDelete(0)->click();
        QCOMPARE(tab.messageRows(), 2);
        QVERIFY(tab.messageEdit(1)->isVisible());
        QVERIFY(!tab.messageEdit(0)->isVisible());
        QTest::keyClick(tab.messageEdit(1), Qt::Key_Return);
        QCOMPARE(page.config().reminders, (QStringList{"Drink", "Stretch your back"}));

        // The last row's own cross takes its row away.
        QTest::mouseClick(tab.messageDelete(1), Qt::LeftButton);
        QCOMPARE(page.config().reminders, QStringList{"Drink"});
        QCOMPARE(tab.messageRows(), 1);
        QVERIFY(!tab.messageDelete(0)->isVisible());
    }

    void messagesCanBeEditedWithTheKeyboardAlone()
    {
        PageWorld page([](AppConfig& config) {
            config.reminders = {QStringLiteral("Walk"), QStringLiteral("Drink")};
        });
        ReminderTab tab(page.services);
        tab.show();
        // Focus and Tab only move inside an active window; qWaitForWindowActive fails the test if
        // the tab never becomes active.
        QApplication::setActiveWindow(&tab);
        QVERIFY(QTest::qWaitForWindowActive(&tab));
        tab.messageLabel(0)->setFocus();
        // Tab moves from the message to its cross and on to the next message.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), tab.messageDelete(0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), tab.messageLabel(1));
        // Return on a focused label opens its edit and hands that edit the focus.
        QTest::keyClick(tab.messageLabel(1), Qt::Key_Return);
        QLineEdit* edit = tab.messageEdit(1);
        QVERIFY(edit->isVisible());
        QCOMPARE(QApplication::focusWidget(), edit);
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Drink tea"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(page.config().reminders, (QStringList{"Walk", "Drink tea"}));
    }

    void aLongMessageWrapsInsteadOfWideningThePage()
    {
        const QString longText =
            QStringLiteral("Stand up, walk to the window, look at something far away, roll your "
                           "shoulders and drink a full glass of water before sitting down again");
        PageWorld page([&longText](AppConfig& config) {
            config.reminders = {QStringLiteral("Walk"), longText};
        });
        ReminderTab tab(page.services);
        tab.resize(640, 600);
        tab.show();
        // Only the long message gets word wrap; the short one keeps a single line.
        QVERIFY(!tab.messageLabel(0)->wordWrap());
        QVERIFY(tab.messageLabel(1)->wordWrap());
        QLabel* wrapped = tab.messageLabel(1);
        // QTRY_VERIFY retries while the layout settles. A height of two font lines or more means
        // the text wrapped.
        QTRY_VERIFY(wrapped->height() >= 2 * wrapped->fontMetrics().height());
        // The label's right edge, mapped into the tab, must stay inside the 640 pixel width.
        QVERIFY(wrapped->mapTo(&tab, wrapped->rect().topRight()).x() < 640);
    }

    void leadTimesOutsideTheOptionsStayStored()
    {
        PageWorld page([](AppConfig& config) {
            config.preBreakNoticeEnabled = true;
            config.preBreakNoticeSeconds = 45;
            config.alertSoundRepeatCount = 3;
        });
        QSignalSpy changes(&page.state(), &AppState::configChanged);
        ReminderTab tab(page.services);
        tab.show();
        page.settle();
        // The stored 45 s lead is not among the six options. The combo therefore shows no
        // selection (index -1), and opening the page writes nothing.
        QCOMPARE(changes.count(), 0);
        auto* normal = tab.findChild<QWidget*>("normalLeadTime")->findChild<QComboBox*>();
        QCOMPARE(normal->currentIndex(), -1);
        QCOMPARE(normal->count(), 6);
        QCOMPARE(normal->itemText(2), QStringLiteral("1 min"));
        // setCurrentIndex does not emit activated, so the test emits it as a user's pick would;
        // entry 0 writes 15 s.
        normal->setCurrentIndex(0);
        Q_EMIT normal->activated(0);
        QCOMPARE(page.config().preBreakNoticeSeconds, 15);
        auto* longLead = tab.findChild<QWidget*>("longLeadTime")->findChild<QComboBox*>();
        // The long-break lead combo keeps showing its own value after the normal one is picked.
        QCOMPARE(longLead->currentText(), QStringLiteral("2 min"));
    }

    void theNoticeAsksForPermissionAndPreviews()
    {
        PageWorld page;
        // With permission not granted, switching the notice on must store it, ask for permission
        // exactly once and show the warning.
        page.world.notifier.setGranted(false);
        ReminderTab tab(page.services);
        tab.show();
        auto* warning = tab.findChild<QLabel*>("notificationsDenied");
        auto* longLead = tab.findChild<QWidget*>("longLeadTime");
        QVERIFY(!longLead->isVisible());
        noticeSwitch(tab)->click();
        QVERIFY(page.config().preBreakNoticeEnabled);
        QCOMPARE(page.world.notifier.authorizationRequests(), 1);
        QVERIFY(warning->isVisible());
        // Shown while long breaks are off.
        QVERIFY(!page.config().longBreakEnabled);
        QVERIFY(longLead->isVisible());

        // Each lead row's preview button sends a notice. The fake records each notice's lead
        // seconds and two flags in click order: long first, then normal.
        longLead->findChild<QToolButton*>()->click();
        tab.findChild<QWidget*>("normalLeadTime")->findChild<QToolButton*>()->click();
        QCOMPARE(page.world.notifier.notices(),
                 (QList<FakePreBreakNotifier::Notice>{{120, true, true}, {60, false, true}}));

        // Switching off hides the warning and the long lead row, and clears the page's denied
        // state.
        noticeSwitch(tab)->click();
        QVERIFY(!warning->isVisible());
        QVERIFY(!longLead->isVisible());
        QVERIFY(!tab.notificationsDenied());
    }

    void aPageOpenedWithTheNoticeOnChecksThePermission()
    {
        PageWorld page([](AppConfig& config) { config.preBreakNoticeEnabled = true; });
        // The notice is already on when the page opens, so the page checks the permission itself.
        // Answers are held back, so the warning appears only after answerPending.
        page.world.notifier.setDenied(true);
        page.world.notifier.setDeferAnswers(true);
        auto tab = std::make_unique<ReminderTab>(page.services);
        tab->show();
        auto* warning = tab->findChild<QLabel*>("notificationsDenied");
        QVERIFY(!warning->isVisible());
        page.world.notifier.answerPending();
        QVERIFY(warning->isVisible());
        // An answer that comes after the page went reaches nothing.
        auto second = std::make_unique<ReminderTab>(page.services);
        second.reset();
        page.world.notifier.answerPending();
    }
};

// QTEST_MAIN creates the application object that widgets need and runs each private slot, with
// each _data slot supplying rows.
QTEST_MAIN(ReminderTabTest)
#include "ReminderTabTest.moc"
