/*
 * Tests BreakTab, the break settings page. buildScreenOptions is checked as a plain mapping from
 * the connected screens and a stored identifier to picker entries and a selection. The rest builds
 * the live page over a PageWorld, whose services the tab takes and whose config and state the
 * tests read and change. Widgets are found by object name, and choices go through choose, so the
 * page receives them as activations. Each test then checks what the page wrote into the
 * configuration, or how it looks after refresh. The language test changes the global L::lang and
 * sets it back to English at its end.
 */
#include "settings/BreakTab.h"
#include "PageWorld.h"
#include "settings/SettingsCard.h"
#include "settings/SettingsRow.h"
#include "settings/SoundRow.h"
#include "settings/SwitchButton.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>

using Screens = QList<BreakTab::Screen>;
using Options = QList<BreakTab::ScreenOption>;
// Registers std::optional<QString> with the meta-type system so it can serve as a QTest data
// column in screenOptions_data.
Q_DECLARE_METATYPE(std::optional<QString>)

class BreakTabTest final : public QObject {
    Q_OBJECT

    static void choose(QComboBox* picker, const QVariant& value)
    {
        // Selects the entry whose item data equals value and then emits activated by hand, because
        // setCurrentIndex alone never emits activated. If no entry matches, findData gives -1 and
        // the picker is left with no selection.
        picker->setCurrentIndex(picker->findData(value));
        Q_EMIT picker->activated(picker->currentIndex());
    }

private Q_SLOTS:
    void screenOptions_data()
    {
        QTest::addColumn<Screens>("screens");
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<Options>("options");
        QTest::addColumn<QString>("selection");
        const BreakTab::Screen left{"DELL U2720Q", "AAAA1111-0000"};
        const BreakTab::Screen right{"LG HDR 4K", "BBBB2222-0000"};
        // With nothing stored, the selection falls to the first screen's identifier; the options
        // keep the screens' order, each with its name and identifier.
        QTest::newRow("nothing stored: the first screen")
            << Screens{left, right} << std::optional<QString>()
            << Options{{"DELL U2720Q", "AAAA1111-0000"}, {"LG HDR 4K", "BBBB2222-0000"}} << "AAAA1111-0000";
        QTest::newRow("a connected screen stored")
            << Screens{left, right} << std::optional<QString>("BBBB2222-0000")
            << Options{{"DELL U2720Q", "AAAA1111-0000"}, {"LG HDR 4K", "BBBB2222-0000"}} << "BBBB2222-0000";
        // The stored identifier matches no connected screen, so an extra entry is added after the
        // connected ones, labelled with a shortened identifier. CCCC3333-0000 reads Disconnected
        // (CCCC3333), and that entry stays selected.
        QTest::newRow("an unplugged screen stays listed, last and selected")
            << Screens{left} << std::optional<QString>("CCCC3333-0000")
            << Options{{"DELL U2720Q", "AAAA1111-0000"}, {"Disconnected (CCCC3333)", "CCCC3333-0000"}}
            << "CCCC3333-0000";
        // No screens and nothing stored give no options and an empty selection, with no
        // placeholder entry.
        QTest::newRow("no screens") << Screens{} << std::optional<QString>() << Options{} << "";
        // A screen without a name is labelled Unknown display, and its empty identifier becomes
        // the empty selection.
        QTest::newRow("a screen without name or identifier")
            << Screens{{"", ""}} << std::optional<QString>() << Options{{"Unknown display", ""}} << "";
        // A stored empty string still counts as unplugged, because a screen's empty identifier is
        // never taken as a match. An extra Disconnected () entry is added, and the selection stays
        // empty.
        QTest::newRow("an empty identifier never matches the stored one")
            << Screens{{"Panel", ""}} << std::optional<QString>("")
            << Options{{"Panel", ""}, {"Disconnected ()", ""}} << "";
    }

    void screenOptions()
    {
        QFETCH(Screens, screens);
        QFETCH(std::optional<QString>, stored);
        QFETCH(Options, options);
        QFETCH(QString, selection);
        const BreakTab::ScreenOptions built = BreakTab::buildScreenOptions(screens, stored);
        QCOMPARE(built.options, options);
        QCOMPARE(built.selection, selection);
    }

    void theScreenRowShowsOnlyAwayFromTheTrayPanel()
    {
        PageWorld page;
        BreakTab tab(page.services);
        tab.show();
        auto* card = tab.findChild<SettingsCard*>();
        // The page starts with the picker hidden and the card showing two dividers. Choosing
        // center stores BreakPosition::center, brings the picker back and adds a third divider, so
        // the dividers follow the visible rows.
        QVERIFY(!tab.findChild<QComboBox*>("displayTarget")->isVisible());
        QCOMPARE(card->visibleDividers(), 2);
        choose(tab.findChild<QComboBox*>("breakPosition"), "center");
        QCOMPARE(page.config().breakPosition, BreakPosition::center);
        QVERIFY(tab.findChild<QComboBox*>("displayTarget")->isVisible());
        QCOMPARE(card->visibleDividers(), 3);
    }

    // Where the desktop does not tell idle time, the page says so beside the setting it
    // empties.
    void aDesktopWithoutIdleTimeIsNamedBesideTheActivitySound_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::newRow("idle time told") << false;
        QTest::newRow("idle time missing") << true;
    }

    void aDesktopWithoutIdleTimeIsNamedBesideTheActivitySound()
    {
        QFETCH(bool, missing);
        PageWorld page;
        // Set before the tab is built and shown, so the note's visibility matches the service from
        // the start.
        page.services.idleTimeMissing = [missing] { return missing; };
        BreakTab tab(page.services);
        tab.show();
        auto* note = tab.findChild<QLabel*>("idleTimeMissing");
        QVERIFY(note);
        QCOMPARE(note->isVisible(), missing);
        // The note carries its text in both rows; only its visibility differs.
        QVERIFY(note->text().contains(QStringLiteral("idle time")));
    }

    void choosingASpecificScreenStoresTheFirstOne()
    {
        PageWorld page([](AppConfig& config) { config.breakPosition = BreakPosition::topRight; });
        BreakTab tab(page.services);
        tab.show();
        // The source is set after show, so the screens listed are the ones it gives when specific
        // is chosen.
        tab.setScreenSource([] { return Screens{{"DELL U2720Q", "AAAA1111"}, {"LG HDR 4K", "BBBB2222"}}; });
        auto* screens = tab.findChild<QComboBox*>("specificDisplay");
        QVERIFY(!screens->isVisible());
        // Nothing is stored yet, so choosing specific writes the first screen's identifier at once
        // rather than leaving the setting empty.
        choose(tab.findChild<QComboBox*>("displayTarget"), "specific");
        const QString first = QStringLiteral("AAAA1111");
        QCOMPARE(page.config().breakDisplaySpecificUUID, std::optional<QString>(first));
        QVERIFY(screens->isVisible());
        QCOMPARE(screens->currentData().toString(), first);
        // Away and back: the earlier choice stays.
        choose(tab.findChild<QComboBox*>("displayTarget"), "all");
        QCOMPARE(page.config().breakDisplaySpecificUUID, std::optional<QString>(first));
    }

    void aFirstScreenWithoutIdentifierLeavesTheChoiceUnset()
    {
        PageWorld page([](AppConfig& config) {
            config.breakPosition = BreakPosition::center;
            config.breakDisplayTarget = BreakDisplayTarget::specific;
        });
        // The spy starts before the tab is built, so any write made while building or showing the
        // page is counted.
        QSignalSpy changes(&page.state(), &AppState::configChanged);
        BreakTab tab(page.services);
        // The first screen has no identifier to store. It is shown selected as Unknown display,
        // while the setting stays unset.
        tab.setScreenSource([] { return Screens{{"", ""}, {"LG HDR 4K", "BBBB2222"}}; });
        tab.show();
        QCOMPARE(changes.count(), 0);
        QVERIFY(!page.config().breakDisplaySpecificUUID);
        auto* screens = tab.findChild<QComboBox*>("specificDisplay");
        QCOMPARE(screens->currentText(), QStringLiteral("Unknown display"));
        choose(screens, "BBBB2222");
        QCOMPARE(page.config().breakDisplaySpecificUUID, std::optional<QString>("BBBB2222"));
        // Choosing the entry with the empty identifier clears the stored value back to nullopt
        // rather than storing an empty string.
        choose(screens, "");
        QVERIFY(!page.config().breakDisplaySpecificUUID);
    }

    void anUnpluggedScreenIsShownAndNothingIsWritten()
    {
        PageWorld page([](AppConfig& config) {
            config.breakPosition = BreakPosition::fullscreen;
            config.breakDisplayTarget = BreakDisplayTarget::specific;
            config.breakDisplaySpecificUUID = QStringLiteral("DEADBEEF-1234");
            config.breakDetectSound = true;
        });
        QSignalSpy changes(&page.state(), &AppState::configChanged);
        BreakTab tab(page.services);
        tab.setScreenSource([] { return Screens{{"DELL U2720Q", "AAAA1111"}}; });
        tab.show();
        // Counted only after page.settle(), so the check also covers whatever settle lets run.
        page.settle();
        QCOMPARE(changes.count(), 0);
        auto* screens = tab.findChild<QComboBox*>("specificDisplay");
        // The stored identifier matches no screen, so the page shows the shortened Disconnected
        // entry as the last one and selected. It also leaves the stored value alone rather than
        // switching it to a connected screen.
        QCOMPARE(screens->currentText(), QStringLiteral("Disconnected (DEADBEEF)"));
        QCOMPARE(screens->currentIndex(), screens->count() - 1);
        // Choosing a connected screen replaces it, and the extra entry goes.
        screens->setCurrentIndex(0);
        // Emitted by hand, as in choose, because setCurrentIndex does not emit activated.
        Q_EMIT screens->activated(0);
        QCOMPARE(page.config().breakDisplaySpecificUUID, std::optional<QString>("AAAA1111"));
        // Once the stored identifier belongs to a connected screen, the extra entry is rebuilt
        // away and only the connected screen remains.
        QCOMPARE(screens->count(), 1);
    }

    void previewIsOfferedOnlyWhileWorkingOrPaused()
    {
        PageWorld page([](AppConfig& config) { config.breakPosition = BreakPosition::center; });
        BreakTab tab(page.services);
        tab.show();
        QVERIFY(tab.previewButton()->isEnabled());
        QCOMPARE(tab.previewButton()->text(), QStringLiteral("Preview"));
        tab.previewButton()->click();
        // Clicking puts the overlay on its preview surface and disables the button while the
        // preview is up.
        QCOMPARE(page.world.overlay.surface(), RecordingOverlay::Surface::preview);
        QVERIFY(!tab.previewButton()->isEnabled());
        // After the world clock has moved four seconds the button is enabled again.
        page.world.advance(std::chrono::seconds(4));
        QVERIFY(tab.previewButton()->isEnabled());
        page.state().togglePause();
        // Pausing still leaves preview available.
        QVERIFY(tab.previewButton()->isEnabled());
        page.state().togglePause();
        // Pause is toggled off and a manual break starts; while that break runs the button is
        // disabled.
        page.state().manualBreak();
        QVERIFY(!tab.previewButton()->isEnabled());
    }

    void eyeCareHoldsTheConfirmationSwitch()
    {
        PageWorld page([](AppConfig& config) { config.eyeCareMode = true; });
        BreakTab tab(page.services);
        tab.show();
        auto* confirm = tab.findChild<SettingsRow*>("breakConfirmRow");
        // Eye care mode holds the confirmation row disabled.
        QVERIFY(!confirm->isEnabled());
        page.state().editConfig([](AppConfig& config) { config.eyeCareMode = false; });
        // The page picks up the changed config on refresh, after which the row is enabled again.
        tab.refresh();
        QVERIFY(confirm->isEnabled());
        confirm->switchButton()->click();
        // One click flips breakConfirm away from its default, which is read from a freshly built
        // AppConfig.
        QCOMPARE(page.config().breakConfirm, !AppConfig{}.breakConfirm);
    }

    void theWholePageFollowsTheLanguage()
    {
        PageWorld page([](AppConfig& config) { config.breakPosition = BreakPosition::topLeft; });
        BreakTab tab(page.services);
        tab.show();
        auto* position = tab.findChild<QComboBox*>("breakPosition");
        QCOMPARE(position->currentText(), QStringLiteral("Top Left"));
        // Global language switch; refresh alone must redraw every text on the page in the new
        // language, without building the tab again.
        L::lang = AppLanguage::zh;
        tab.refresh();
        QCOMPARE(position->currentText(), QStringLiteral("左上角"));
        QCOMPARE(tab.findChild<QComboBox*>("displayTarget")->currentText(), QStringLiteral("活动的显示器"));
        QCOMPARE(tab.previewButton()->text(), QStringLiteral("预览"));
        QCOMPARE(tab.findChild<SettingsRow*>("breakConfirmRow")->text(), QStringLiteral("休息前确认"));
        // Set back so that tests running after this one see English.
        L::lang = AppLanguage::en;
    }
};

QTEST_MAIN(BreakTabTest)
#include "BreakTabTest.moc"
