/*
 * Tests BreakCardView in its curtain (fullscreen) and card forms against an EngineWorld whose
 * clock, idle reading and hot key are driven by hand. Each test builds a CardWorld, moves it into
 * a phase, builds the view over its AppState, and inspects child widgets found by object name.
 * Most tests change the state after the view exists, so they check that the view follows the state
 * and not only how it is first built. L::lang is global and is reset around every test, because
 * several tests switch the language.
 */
#include "breakui/BreakCardView.h"
#include "../engine/support/EngineWorld.h"
#include "breakui/CountdownRing.h"
#include "breakui/PrimaryActionButton.h"
#include "breakui/SecondaryPillButton.h"
#include "breakui/SkipCountButton.h"
#include "breakui/SnoozePillButton.h"
#include "breakui/WarningChip.h"
#include "model/L.h"
#include "widgets/LookWatcher.h"

#include <QApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>
#include <QTextLayout>

#include <utility>

using namespace std::chrono_literals;

// QFETCH and the data columns need these enums registered as metatypes.
Q_DECLARE_METATYPE(AppPhase)
Q_DECLARE_METATYPE(AppAppearance)
Q_DECLARE_METATYPE(AppLanguage)

namespace {
// A world whose first alert comes after one hour of work, with the break confirmed first.
struct CardWorld {
    // With breakConfirm on, the break waits for confirmation, so an hour of work ends in the
    // alerting phase instead of starting a break.
    explicit CardWorld(AppLanguage language = AppLanguage::en)
    {
        world.configure([language](AppConfig& config) {
            config.language = language;
            config.breakConfirm = true;
            config.breakPosition = BreakPosition::center;
        });
        state = &world.launch();
    }

    void toAlert() { world.advance(3600s); }
    void toBreak()
    {
        toAlert();
        state->confirmBreak();
    }
    void toReturnPrompt()
    {
        toBreak();
        world.idle.setIdle(600.0);
        // The idle reading plus two seconds beyond the break's full length run the break out.
        // returnButtonConfirmsTheReturn relies on this leaving the phase at waiting.
        world.advance(std::chrono::seconds(state->currentBreakTotalSeconds() + 2));
    }

    EngineWorld world;
    AppState* state = nullptr;
};

// Returns null when no child has that name, which lets tests assert that a form is absent.
template <typename T = QWidget> T* find(const QWidget& card, const QString& name)
{
    return card.findChild<T*>(name);
}
} // namespace

class BreakCardViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // L::lang is global; resetting it before and after each test keeps one test's language switch
    // from leaking into the next.
    void init() { L::lang = AppLanguage::en; }
    void cleanup() { L::lang = AppLanguage::en; }

    // Each row names the one body expected, or none at all. The two summary rows show that the
    // summary body takes precedence over the phase's own body.
    void formFollowsPhaseWithSummaryFirst_data()
    {
        QTest::addColumn<AppPhase>("phase");
        QTest::addColumn<bool>("summary");
        QTest::addColumn<bool>("fullscreen");
        QTest::addColumn<QString>("body");

        QTest::newRow("working shows nothing") << AppPhase::working << false << true << QString();
        QTest::newRow("paused shows nothing") << AppPhase::paused << false << false << QString();
        QTest::newRow("alert on the curtain") << AppPhase::alerting << false << true << "alertingBody";
        QTest::newRow("alert on a card") << AppPhase::alerting << false << false << "floatingAlertingBody";
        QTest::newRow("break on the curtain") << AppPhase::breaking << false << true << "breakBody";
        QTest::newRow("break on a card") << AppPhase::breaking << false << false << "floatingBreakBody";
        QTest::newRow("return on the curtain") << AppPhase::waiting << false << true << "waitingBody";
        QTest::newRow("return on a card") << AppPhase::waiting << false << false << "floatingWaitingBody";
        QTest::newRow("summary over a break") << AppPhase::breaking << true << true << "summaryBody";
        QTest::newRow("summary while paused") << AppPhase::paused << true << false << "summaryBody";
    }

    void formFollowsPhaseWithSummaryFirst()
    {
        QFETCH(AppPhase, phase);
        QFETCH(bool, summary);
        QFETCH(bool, fullscreen);
        QFETCH(QString, body);

        CardWorld world;
        BreakCardView card(*world.state, fullscreen);
        world.state->setPhase(phase);
        if (summary)
            world.state->setOffWorkSummary(OffWorkSummaryData{300, 6});

        const QStringList bodies{"alertingBody", "floatingAlertingBody", "breakBody",  "floatingBreakBody",
                                 "waitingBody",  "floatingWaitingBody",  "summaryBody"};
        // Every body is checked, so a row passes only when its body is present and all six others
        // are absent.
        for (const QString& name : bodies)
            QCOMPARE(find(card, name) != nullptr, name == body);
        // An empty expected body means the view must report Form::none.
        QCOMPARE(card.form() == BreakCardView::Form::none, body.isEmpty());
    }

    void clearingTheSummaryBringsBackThePhase()
    {
        CardWorld world;
        world.toAlert();
        BreakCardView card(*world.state, false);
        // Setting a summary during an alert replaces the alert body. Clearing it must bring that
        // body back without any phase change.
        world.state->setOffWorkSummary(OffWorkSummaryData{0, 0});
        QCOMPARE(find<QLabel>(card, "summaryStats")->text(),
                 QStringLiteral("Focused for 0m today · 0 breaks"));
        QVERIFY(!find(card, "floatingAlertingBody"));

        world.state->setOffWorkSummary(std::nullopt);
        QVERIFY(find(card, "floatingAlertingBody"));
        QVERIFY(!find(card, "summaryBody"));
    }

    void alertButtonsCallTheirActions_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<AppPhase>("phaseAfter");
        QTest::addColumn<qint64>("remainingAfter");
        QTest::addColumn<int>("recordsAfter");
        QTest::addColumn<qint64>("skipsAfter");

        // A confirmed break starts with 120 seconds left. Each snooze returns to work with its own
        // length left. Skipping or reporting a rest restarts the full 3600 seconds; skipping
        // counts a skip, and reporting a rest records a break.
        QTest::newRow("OK, I'll take a break")
            << "confirmBreakButton" << AppPhase::breaking << qint64(120) << 0 << qint64(0);
        QTest::newRow("snooze 2 min") << "snoozePill2" << AppPhase::working << qint64(120) << 0 << qint64(0);
        QTest::newRow("snooze 5 min") << "snoozePill5" << AppPhase::working << qint64(300) << 0 << qint64(0);
        QTest::newRow("snooze 10 min")
            << "snoozePill10" << AppPhase::working << qint64(600) << 0 << qint64(0);
        QTest::newRow("skip this break")
            << "skipAlertPill" << AppPhase::working << qint64(3600) << 0 << qint64(1);
        QTest::newRow("I already rested")
            << "alreadyRestedPill" << AppPhase::working << qint64(3600) << 1 << qint64(0);
    }

    void alertButtonsCallTheirActions()
    {
        QFETCH(QString, button);
        QFETCH(AppPhase, phaseAfter);
        QFETCH(qint64, remainingAfter);
        QFETCH(int, recordsAfter);
        QFETCH(qint64, skipsAfter);

        // Each form gets a fresh world, so the curtain's click cannot affect the card's checks.
        for (const bool fullscreen : {true, false}) {
            CardWorld world;
            world.toAlert();
            BreakCardView card(*world.state, fullscreen);
            auto* target = find<QAbstractButton>(card, button);
            QVERIFY(target);
            QTest::mouseClick(target, Qt::LeftButton);
            QCOMPARE(world.state->phase(), phaseAfter);
            QCOMPARE(world.state->remainingSeconds(), remainingAfter);
            QCOMPARE(world.world.records(), recordsAfter);
            QCOMPARE(world.state->todaySkipCount(), skipsAfter);
        }
    }

    void snoozePillsComeInOrder()
    {
        CardWorld world;
        world.toAlert();
        BreakCardView card(*world.state, false);
        const QList<SnoozePillButton*> pills = card.findChildren<SnoozePillButton*>();
        QStringList labels;
        for (const SnoozePillButton* pill : pills)
            labels << pill->text();
        // The pills are read in child order, so this also checks that they are created shortest
        // first.
        QCOMPARE(labels, (QStringList{"2 min", "5 min", "10 min"}));
        QCOMPARE(find<SecondaryPillButton>(card, "skipAlertPill")->emoji(), QStringLiteral("🧑\u200d💻"));
    }

    void skipButtonCountsClicksUntilTheBreakEnds()
    {
        for (const bool fullscreen : {true, false}) {
            CardWorld world;
            world.toBreak();
            BreakCardView card(*world.state, fullscreen);
            // Skipping a break takes three clicks; the label shows the clicks so far out of three.
            QCOMPARE(find<SkipCountButton>(card, "skipBreakButton")->text(), QStringLiteral("Skip (0/3)"));
            QTest::mouseClick(find<SkipCountButton>(card, "skipBreakButton"), Qt::LeftButton);
            QTest::mouseClick(find<SkipCountButton>(card, "skipBreakButton"), Qt::LeftButton);
            QCOMPARE(find<SkipCountButton>(card, "skipBreakButton")->text(), QStringLiteral("Skip (2/3)"));
            QCOMPARE(world.state->phase(), AppPhase::breaking);

            // The third click ends the break: the state returns to working and the view empties.
            QTest::mouseClick(find<SkipCountButton>(card, "skipBreakButton"), Qt::LeftButton);
            QCOMPARE(world.state->phase(), AppPhase::working);
            QCOMPARE(card.form(), BreakCardView::Form::none);
        }
    }

    void skipButtonIsInertInThePreview()
    {
        CardWorld world;
        // A preview shows the break form without a real break. Its skip button is disabled, so a
        // click leaves the skip count at zero.
        world.state->preview(BreakPosition::center);
        BreakCardView card(*world.state, false);
        auto* skip = find<SkipCountButton>(card, "skipBreakButton");
        QVERIFY(skip);
        QCOMPARE(skip->text(), QStringLiteral("Skip (0/3)"));
        QVERIFY(!skip->isEnabled());
        QTest::mouseClick(skip, Qt::LeftButton);
        QCOMPARE(world.state->breakSkipCount(), qint64(0));
        QCOMPARE(find<CountdownRing>(card, "countdownRing")->findChild<QLabel*>("ringTime")->text(),
                 QStringLiteral("01:05"));

        // Three seconds later the preview has ended, and the view is empty again.
        world.world.advance(3s);
        QVERIFY(!world.state->isPreview());
        QCOMPARE(card.form(), BreakCardView::Form::none);
    }

    void returnButtonConfirmsTheReturn()
    {
        for (const bool fullscreen : {true, false}) {
            CardWorld world;
            world.toReturnPrompt();
            QCOMPARE(world.state->phase(), AppPhase::waiting);
            BreakCardView card(*world.state, fullscreen);
            QTest::mouseClick(find<QAbstractButton>(card, "confirmReturnButton"), Qt::LeftButton);
            QCOMPARE(world.state->phase(), AppPhase::working);
            // Returning from the break restarts the full hour of work.
            QCOMPARE(world.state->remainingSeconds(), qint64(3600));
        }
    }

    void summaryButtonDismissesTheSummary()
    {
        CardWorld world;
        // The first figure is minutes, so 125 shows as 2h 5m; the second figure is the count of
        // breaks.
        world.state->setOffWorkSummary(OffWorkSummaryData{125, 1});
        BreakCardView card(*world.state, true);
        QCOMPARE(find<QLabel>(card, "summaryStats")->text(),
                 QStringLiteral("Focused for 2h 5m today · 1 breaks"));
        // On the curtain, the summary body keeps a fixed width of 360.
        QCOMPARE(find(card, "summaryBody")->width(), 360);
        QTest::mouseClick(find<QAbstractButton>(card, "dismissSummaryButton"), Qt::LeftButton);
        QVERIFY(!world.state->offWorkSummary());
        QVERIFY(!find(card, "summaryBody"));
    }

    // Each item is also checked to be centred. For example, in a 240-wide column a 192-wide button
    // sits 24 in from each edge.
    void itemsTakeTheWidthLeftByTheirMargins_data()
    {
        QTest::addColumn<AppPhase>("phase");
        QTest::addColumn<bool>("summary");
        QTest::addColumn<bool>("fullscreen");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("width");
        QTest::newRow("card alert button")
            << AppPhase::alerting << false << false << "confirmBreakButton" << 192;
        QTest::newRow("card return button")
            << AppPhase::waiting << false << false << "confirmReturnButton" << 192;
        QTest::newRow("card alert reminder")
            << AppPhase::alerting << false << false << "reminderLabel" << 200;
        QTest::newRow("card break reminder")
            << AppPhase::breaking << false << false << "reminderLabel" << 208;
        QTest::newRow("card summary totals") << AppPhase::working << true << false << "summaryStats" << 200;
        QTest::newRow("curtain summary totals") << AppPhase::working << true << true << "summaryStats" << 320;
        QTest::newRow("card summary button")
            << AppPhase::working << true << false << "dismissSummaryButton" << 192;
        QTest::newRow("curtain summary button")
            << AppPhase::working << true << true << "dismissSummaryButton" << 312;
    }

    void itemsTakeTheWidthLeftByTheirMargins()
    {
        QFETCH(AppPhase, phase);
        QFETCH(bool, summary);
        QFETCH(bool, fullscreen);
        QFETCH(QString, item);
        QFETCH(int, width);

        CardWorld world;
        // A long reminder forces the label to wrap, which the height check below depends on.
        world.state->setCurrentReminder(
            QStringLiteral("Stand up, roll your shoulders and look at something far away for a while"));
        world.state->setPhase(phase);
        if (summary)
            world.state->setOffWorkSummary(OffWorkSummaryData{600, 12});
        BreakCardView card(*world.state, fullscreen);
        card.show();
        QWidget* widget = find(card, item);
        QVERIFY(widget);
        QCOMPARE(widget->width(), width);
        // Centred in the column: the margins on either side are equal.
        const QWidget* column = widget->window();
        const int left = widget->mapTo(column, QPoint(0, 0)).x();
        // The right margin is the column width minus the left margin and the item width.
        QCOMPARE(column->width() - left - widget->width(), left);
        if (item == QStringLiteral("reminderLabel")) {
            auto* label = qobject_cast<QLabel*>(widget);
            // Being taller than one line shows that the reminder wrapped instead of being cut or
            // stretched wide.
            QVERIFY(label->height() > QFontMetrics(label->font()).height());
            QVERIFY(label->alignment() & Qt::AlignHCenter);
        }
    }

    // On the curtain the reminder and the activity are headings of one size; the reminder
    // only differs in weight.
    void curtainHeadingsShareOneSize_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("sample");
        QTest::newRow("English") << AppLanguage::en << "H";
        QTest::newRow("Chinese") << AppLanguage::zh << "汉";
    }

    void curtainHeadingsShareOneSize()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, sample);

        L::lang = language;
        CardWorld world(language);
        world.toBreak();
        QVERIFY(world.state->currentReminder() && world.state->currentBreakActivity());
        BreakCardView card(*world.state, true);
        card.show();
        const auto* reminder = find<QLabel>(card, QStringLiteral("reminderLabel"));
        const auto* activity = find<QLabel>(card, QStringLiteral("activityText"));
        QVERIFY(reminder && activity);
        QCOMPARE(QFontInfo(reminder->font()).pixelSize(), QFontInfo(activity->font()).pixelSize());
        QVERIFY(reminder->font().weight() > activity->font().weight());
        // Tight glyph heights are compared for a Latin sample and a Han sample, allowing one pixel
        // of rounding.
        const int reminderHeight = QFontMetrics(reminder->font()).tightBoundingRect(sample).height();
        const int activityHeight = QFontMetrics(activity->font()).tightBoundingRect(sample).height();
        QVERIFY2(std::abs(reminderHeight - activityHeight) <= 1,
                 qPrintable(QStringLiteral("%1 %2").arg(reminderHeight).arg(activityHeight)));
    }

    void summaryKeepsSpaceAroundItOnlyOnACard_data()
    {
        QTest::addColumn<bool>("fullscreen");
        QTest::addColumn<int>("above");
        QTest::addColumn<int>("below");
        QTest::newRow("curtain") << true << 0 << 0;
        // On a card, the sunset symbol sits 28 below the body's top and the button ends 24 above
        // its bottom. On the curtain, both sit flush with the edges.
        QTest::newRow("card") << false << 28 << 24;
    }

    void summaryKeepsSpaceAroundItOnlyOnACard()
    {
        QFETCH(bool, fullscreen);
        QFETCH(int, above);
        QFETCH(int, below);

        CardWorld world;
        world.state->setOffWorkSummary(OffWorkSummaryData{0, 0});
        BreakCardView card(*world.state, fullscreen);
        card.show();
        QCOMPARE(find<QLabel>(card, "summaryStats")->text(),
                 QStringLiteral("Focused for 0m today · 0 breaks"));
        const QWidget* body = find(card, "summaryBody");
        const QWidget* sunset = find(card, "symbol:sunset.fill");
        const QWidget* button = find(card, "dismissSummaryButton");
        QCOMPARE(sunset->mapTo(body, QPoint(0, 0)).y(), above);
        // The space below is the body height minus the button's bottom edge, in body coordinates.
        QCOMPARE(body->height() - button->mapTo(body, QPoint(0, button->height())).y(), below);
    }

    void shortcutTextOnlyWhileTheKeyWorks_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<HotKeyStatus>("desktop");
        QTest::addColumn<bool>("fullscreen");
        QTest::addColumn<bool>("shown");
        // The key text shows only when the shortcut is enabled and the desktop registered it.
        // Pending, refused and unavailable all hide it.
        QTest::newRow("registered, curtain") << true << HotKeyStatus::registered << true << true;
        QTest::newRow("registered, card") << true << HotKeyStatus::registered << false << true;
        QTest::newRow("off, curtain") << false << HotKeyStatus::registered << true << false;
        QTest::newRow("off, card") << false << HotKeyStatus::registered << false << false;
        QTest::newRow("no global shortcuts on this desktop")
            << true << HotKeyStatus::unavailable << true << false;
        QTest::newRow("refused by the desktop") << true << HotKeyStatus::refused << false << false;
        QTest::newRow("the desktop still answering") << true << HotKeyStatus::pending << true << false;
    }

    void shortcutTextOnlyWhileTheKeyWorks()
    {
        QFETCH(bool, enabled);
        QFETCH(HotKeyStatus, desktop);
        QFETCH(bool, fullscreen);
        QFETCH(bool, shown);

        CardWorld world;
        world.world.hotKey.setGrabResult(desktop);
        world.state->editConfig([enabled](AppConfig& config) { config.shortcutEnabled = enabled; });
        const QString expected = shown ? world.state->config().shortcutDisplay() : QString();
        // This guards the check: with an empty display text, the shown rows would pass even if
        // nothing were shown.
        QVERIFY(!world.state->config().shortcutDisplay().isEmpty());

        world.toAlert();
        BreakCardView card(*world.state, fullscreen);
        QCOMPARE(find<PrimaryActionButton>(card, "confirmBreakButton")->shortcutText(), expected);

        // The same expectation holds for the return button after the phase changes on the same
        // card.
        world.state->setPhase(AppPhase::waiting);
        QCOMPARE(find<PrimaryActionButton>(card, "confirmReturnButton")->shortcutText(), expected);
    }

    // A desktop that answers after the card is up (the portal) shows the key then. One that
    // refuses the key chosen but keeps an earlier one in force (KDE) names that one.
    void theShortcutTextFollowsALateAnswer()
    {
        CardWorld world;
        world.world.hotKey.setGrabResult(HotKeyStatus::pending);
        world.state->editConfig([](AppConfig& config) { config.shortcutEnabled = true; });
        world.toAlert();
        BreakCardView card(*world.state, true);
        auto* button = find<PrimaryActionButton>(card, "confirmBreakButton");
        // While the grab is pending the text is empty; each later answer updates the button
        // already on screen.
        QCOMPARE(button->shortcutText(), QString());
        world.world.hotKey.answerGrab(HotKeyStatus::registered);
        QCOMPARE(button->shortcutText(), world.state->config().shortcutDisplay());
        // With a kept key set, a registered answer shows that key's name instead of the configured
        // one, and a refusal clears it.
        world.world.hotKey.setKeyKeptInstead(QStringLiteral("Meta+Space"));
        world.world.hotKey.answerGrab(HotKeyStatus::registered);
        QCOMPARE(button->shortcutText(), QStringLiteral("Meta+Space"));
        world.world.hotKey.answerGrab(HotKeyStatus::refused);
        QCOMPARE(button->shortcutText(), QString());
    }

    void compactCardKeepsItsHeightWhenTheWarningComes()
    {
        CardWorld world;
        world.toBreak();
        BreakCardView card(*world.state, false);
        card.show();
        // During a break the chip is visible but empty, so the card reserves its space in advance.
        // The height must stay the same as the warning comes and goes.
        const int height = card.sizeHint().height();
        auto* chip = find<WarningChip>(card, "warningChip");
        QVERIFY(chip->isVisible());
        QCOMPARE(chip->text(), QString());

        world.state->setBreakWarning(QStringLiteral("Activity detected, countdown paused"));
        QCOMPARE(chip->text(), QStringLiteral("Activity detected, countdown paused"));
        QCOMPARE(card.sizeHint().height(), height);

        world.state->setBreakWarning(QString());
        QCOMPARE(card.sizeHint().height(), height);
        // The compact card is 240 pixels wide.
        QCOMPARE(card.sizeHint().width(), 240);
    }

    void curtainWarningComesAndGoes()
    {
        CardWorld world;
        world.toBreak();
        BreakCardView card(*world.state, true);
        card.show();
        auto* chip = find<WarningChip>(card, "warningChip");
        // On the curtain the chip stays hidden until there is a warning, unlike on the card.
        QVERIFY(!chip->isVisible());
        world.state->setBreakWarning(QStringLiteral("Activity detected, countdown paused"));
        QVERIFY(chip->isVisible());
        world.state->setBreakWarning(QString());
        QVERIFY(!chip->isVisible());
    }

    void countdownFollowsTheRemainingSeconds()
    {
        CardWorld world;
        world.toBreak();
        BreakCardView card(*world.state, false);
        auto* ring = find<CountdownRing>(card, "countdownRing");
        // At the break's start nothing has elapsed, so progress is 1.
        QCOMPARE(ring->progress(), 1.0);
        world.state->setRemainingSeconds(30);
        // 30 of the break's 120 seconds left gives 30 / 120 = 0.25, shown as 00:30.
        QCOMPARE(ring->progress(), 0.25);
        QCOMPARE(ring->findChild<QLabel*>("ringTime")->text(), QStringLiteral("00:30"));
        QCOMPARE(ring->findChild<QLabel*>("ringPhase")->text(), world.state->phaseLabel());
    }

    void coloursFollowTheAppearance_data()
    {
        QTest::addColumn<AppAppearance>("appearance");
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << AppAppearance::light << false;
        QTest::newRow("dark") << AppAppearance::dark << true;
    }

    void coloursFollowTheAppearance()
    {
        QFETCH(AppAppearance, appearance);
        QFETCH(bool, dark);

        CardWorld world;
        world.toAlert();
        BreakCardView card(*world.state, false);
        // The appearance changes after the card exists, so this checks a live switch.
        world.state->editConfig([appearance](AppConfig& config) { config.appearance = appearance; });
        QCOMPARE(card.breakPalette().isDark(), dark);
        // The compact pills draw in the appearance's own foreground colour.
        const QColor label = find<SnoozePillButton>(card, "snoozePill2")->labelColor();
        QCOMPARE(label.rgb(), Palette(dark).cardText().rgb());
        // Dark appearance gets light text and light appearance gets dark text, judged by lightness
        // above or below 128.
        QCOMPARE(label.lightness() > 128, dark);
    }

    // A card on screen during a language switch takes the new texts once the language is
    // in force (after the settings were saved), not at the change of the settings.
    void aShownCardTakesTheNewLanguage()
    {
        CardWorld world;
        world.toAlert();
        BreakCardView card(*world.state, false);
        card.show();
        world.state->editConfig([](AppConfig& config) { config.language = AppLanguage::zh; });
        // One second of engine time lets the saved setting come into force, which the next line
        // checks.
        world.world.advance(1s);
        QCOMPARE(L::lang, AppLanguage::zh);
        // What the program does once the language is in force.
        LookWatcher::announceLanguageChange();
        // QTRY_COMPARE keeps processing events, because the card may apply the new language after
        // the announcement returns.
        QTRY_COMPARE(find<QAbstractButton>(card, "confirmBreakButton")->text(),
                     QStringLiteral("好的，我去休息"));
    }

    void underSystemAShownCardFollowsTheDesktopTheme()
    {
        // Here the desktop's theme reaches the card as an application palette. The scope guard
        // restores the default palette even if a check fails.
        QApplication::setPalette(Palette(false).toolkit());
        const auto restore = qScopeGuard([] { QApplication::setPalette(QPalette()); });
        CardWorld world;
        world.toAlert();
        BreakCardView card(*world.state, false);
        card.show();
        QCOMPARE(find<SnoozePillButton>(card, "snoozePill2")->labelColor().rgb(),
                 Palette(false).cardText().rgb());
        QApplication::setPalette(Palette(true).toolkit());
        // The palette change is delivered through events, so the check retries until the card
        // takes the dark colours.
        QTRY_COMPARE(find<SnoozePillButton>(card, "snoozePill2")->labelColor().rgb(),
                     Palette(true).cardText().rgb());
    }

    void timerProgress_data()
    {
        QTest::addColumn<AppPhase>("phase");
        QTest::addColumn<qint64>("remaining");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("expected");
        // Progress is remaining over total, so 30 of 120 gives 0.25. A zero or negative total, or
        // any phase other than breaking, gives 0.
        QTest::newRow("quarter left") << AppPhase::breaking << qint64(30) << qint64(120) << 0.25;
        QTest::newRow("just started") << AppPhase::breaking << qint64(120) << qint64(120) << 1.0;
        QTest::newRow("no length") << AppPhase::breaking << qint64(30) << qint64(0) << 0.0;
        QTest::newRow("negative length") << AppPhase::breaking << qint64(30) << qint64(-5) << 0.0;
        QTest::newRow("outside a break") << AppPhase::waiting << qint64(30) << qint64(120) << 0.0;
    }

    void timerProgress()
    {
        QFETCH(AppPhase, phase);
        QFETCH(qint64, remaining);
        QFETCH(qint64, total);
        QFETCH(double, expected);
        // timerProgress is static, so no world or view is needed.
        QCOMPARE(BreakCardView::timerProgress(phase, remaining, total), expected);
    }

    // Expected texts for each language, covering four buttons seen across three phases of one
    // card.
    void textsFollowTheLanguage_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("snooze");
        QTest::addColumn<QString>("skip");
        QTest::addColumn<QString>("back");
        QTest::newRow("Chinese") << AppLanguage::zh << "好的，我去休息"
                                 << "5 分钟"
                                 << "跳过 (0/3)"
                                 << "我回来了";
        QTest::newRow("English") << AppLanguage::en << "OK, I'll take a break"
                                 << "5 min"
                                 << "Skip (0/3)"
                                 << "I'm back";
    }

    // Laid out in the card's own font and width, every line of the return prompt holds a
    // good part of the sentence: no word, or last character or two, left alone below.
    void theReturnPromptLeavesNoShortLastLine_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<bool>("fullscreen");
        QTest::newRow("Chinese card") << AppLanguage::zh << false;
        QTest::newRow("English card") << AppLanguage::en << false;
        QTest::newRow("Chinese curtain") << AppLanguage::zh << true;
        QTest::newRow("English curtain") << AppLanguage::en << true;
    }

    void theReturnPromptLeavesNoShortLastLine()
    {
        QFETCH(AppLanguage, language);
        QFETCH(bool, fullscreen);
        CardWorld world(language);
        world.toReturnPrompt();
        BreakCardView card(*world.state, fullscreen);
        const QLabel* prompt = find<QLabel>(card, "returnPrompt");
        QVERIFY(prompt);
        // As the label lays out its text: wrapped at its width, at its explicit breaks too.
        QTextLayout layout(QString(prompt->text()).replace(QLatin1Char('\n'), QChar::LineSeparator),
                           prompt->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        QStringList lines;
        layout.beginLayout();
        // Each line gets the label's content width, and is trimmed so the space at a wrap point is
        // not counted.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(prompt->contentsRect().width());
            lines.append(layout.text().mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        // Each line must hold at least half the average line length, using integer division. For
        // example, 40 characters over 4 lines average 10, so every line needs 5 or more.
        const qsizetype whole = prompt->text().size();
        for (const QString& line : std::as_const(lines))
            QVERIFY2(line.size() * 2 >= whole / lines.size(), qPrintable(lines.join(QLatin1Char('|'))));
        // All of it shows: the label is as tall as its lines.
        QVERIFY(prompt->height() >= int(layout.boundingRect().height()));
    }

    void textsFollowTheLanguage()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, confirm);
        QFETCH(QString, snooze);
        QFETCH(QString, skip);
        QFETCH(QString, back);

        CardWorld world(language);
        world.toAlert();
        BreakCardView card(*world.state, false);
        QCOMPARE(find<QAbstractButton>(card, "confirmBreakButton")->text(), confirm);
        QCOMPARE(find<QAbstractButton>(card, "snoozePill5")->text(), snooze);
        // The card is reused across phases, so the texts are checked as it rebuilds for the break
        // and then the return.
        world.state->confirmBreak();
        QCOMPARE(find<QAbstractButton>(card, "skipBreakButton")->text(), skip);
        world.state->setPhase(AppPhase::waiting);
        QCOMPARE(find<QAbstractButton>(card, "confirmReturnButton")->text(), back);
    }
};

// QTEST_MAIN creates the QApplication that the widgets need and runs each private slot as a test,
// with init and cleanup around it.
QTEST_MAIN(BreakCardViewTest)
#include "BreakCardViewTest.moc"
