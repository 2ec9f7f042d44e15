/*
 * Drives the whole settings window, SettingsView, over a launched EngineWorld, with dialogs, login
 * item, update checker and data transfer supplied through SettingsServices. WindowWorld wires up
 * those services, opens the view and looks up children by object name. Each test builds its own
 * world and acts through clicks, keys or service answers. It then checks the widgets, the stored
 * config and what the services recorded. The language and the application palette are
 * process-wide, so init and cleanup reset both around every test.
 */
#include "../engine/support/EngineWorld.h"
#include "../support/OpenedUrls.h"
#include "../support/PictureContrast.h"
#include "engine/UpdateStatus.h"
#include "model/L.h"
#include "platform/fake/FakeLoginItem.h"
#include "settings/AboutTab.h"
#include "settings/DataTransferController.h"
#include "settings/HelpButton.h"
#include "settings/ReminderTab.h"
#include "settings/SettingsView.h"
#include "settings/ShortcutRecorder.h"
#include "settings/SwitchButton.h"
#include "settings/SystemTab.h"
#include "widgets/Motion.h"
#include "widgets/Palette.h"
#include "widgets/SystemDialogs.h"
#include "widgets/fake/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace std::chrono_literals;
// Registered so that data rows can carry these types in QTest columns and QFETCH can read them
// back.
Q_DECLARE_METATYPE(SettingsView::Tab)
Q_DECLARE_METATYPE(NamedColor)
Q_DECLARE_METATYPE(AppLanguage)

namespace {
// An update checker whose answers the test sets.
class FakeUpdateStatus final : public UpdateStatus {
public:
    bool isChecking() const override { return checking; }
    bool hasUpdate() const override { return update; }
    std::optional<QString> latestVersion() const override { return latest; }
    std::optional<QString> checkError() const override { return error; }
    // Records whether the check was silent, marks the check as running and drops any earlier
    // error, then signals so that watchers update at once.
    void check(bool silent) override
    {
        checks.append(silent);
        checking = true;
        error.reset();
        Q_EMIT statusChanged();
    }
    void showUpdateWindow() override { ++windowsShown; }
    // Applies several changes and then emits one signal, so the page sees them all together.
    void set(const std::function<void(FakeUpdateStatus&)>& change)
    {
        change(*this);
        Q_EMIT statusChanged();
    }

    bool checking = false;
    bool update = false;
    std::optional<QString> latest;
    std::optional<QString> error;
    QList<bool> checks;
    int windowsShown = 0;
};

// A running program and the settings window over it, with every service faked. Changes
// show at once, without their animations.
struct WindowWorld {
    explicit WindowWorld(AppLanguage language = AppLanguage::en, bool withUpdates = false)
    {
        // A process-wide setting, made first so that every page in this world shows changes at
        // once.
        Motion::setDesktopAnimationsEnabled(false);
        // The language is stored before launch, so the window opens already in it.
        world.configure([language](AppConfig& config) { config.language = language; });
        state = &world.launch();
        // Needs the launched state, so it is made after launch.
        transfer = std::make_unique<DataTransferController>(*state, world.db, dialogs, world.clock);
        services.state = state;
        services.dialogs = &dialogs;
        services.loginItem = &loginItem;
        services.dataTransfer = transfer.get();
        // Without an update checker, the about page leaves out its check controls.
        services.updates = withUpdates ? &updates : nullptr;
        // Records each window the settings ask to open and reports success.
        services.openWindow = [this](const QString& identifier) {
            opened.append(identifier);
            return true;
        };
        // A window counts as available only once a test adds its identifier to routed.
        services.hasWindow = [this](const QString& identifier) { return routed.contains(identifier); };
    }

    SettingsView& open()
    {
        // Replaces any earlier view, so each open starts from the services as they stand now.
        view = std::make_unique<SettingsView>(services);
        view->show();
        return *view;
    }

    // Returns null when no child has that name; tests rely on this to check that controls are
    // absent.
    template <typename T = QWidget> T* find(const QString& name) const { return view->findChild<T*>(name); }
    QStringList tabTitles() const
    {
        QStringList titles;
        const auto* bar = find<QTabBar>(QStringLiteral("settingsTabs"));
        for (int i = 0; i < bar->count(); ++i)
            titles << bar->tabText(i);
        return titles;
    }
    // Picks an entry by its stored data, not its text, then emits activated as a user choice
    // would, because setCurrentIndex alone does not. A value that is not in the picker gives index
    // -1.
    void choose(const QString& pickerName, const QString& rawValue)
    {
        auto* picker = find<QComboBox>(pickerName);
        const int index = picker->findData(rawValue);
        picker->setCurrentIndex(index);
        Q_EMIT picker->activated(index);
    }

    // Members are built in the order listed, so world exists before services, which takes its
    // clock.
    EngineWorld world;
    AppState* state = nullptr;
    ScriptedDialogs dialogs;
    FakeLoginItem loginItem;
    FakeUpdateStatus updates;
    std::unique_ptr<DataTransferController> transfer;
    SettingsServices services{world.clock};
    QStringList routed;
    QStringList opened;
    // Declared last, so it is destroyed first, while the services and world it uses still exist.
    std::unique_ptr<SettingsView> view;
};

// The colour of a picture's most opaque pixel: the ink of a tinted symbol.
QColor inkOf(const QIcon& icon, const QSize& size)
{
    // Converted to ARGB32 so that every pixel carries its alpha.
    const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    QColor ink(Qt::transparent);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Strictly greater, so the first of equally opaque pixels is kept; an icon with no
            // visible pixel gives transparent.
            if (pixel.alpha() > ink.alpha())
                ink = pixel;
        }
    }
    return ink;
}

bool sameColour(const QColor& a, const QColor& b)
{
    // Each channel may differ by up to 3 to allow for blending when the icon is drawn; alpha is
    // not compared.
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
}

} // namespace

class SettingsWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The palette at start, which cleanup restores after tests that set their own.
    void initTestCase() { m_palette = QApplication::palette(); }
    // The language is global and some tests switch it, so each test starts in English.
    void init() { L::lang = AppLanguage::en; }
    void cleanup()
    {
        L::lang = AppLanguage::en;
        QApplication::setPalette(m_palette);
    }

    // The rows give the cap as the available height less 52, never below 360: 413 gives 361 and
    // 900 gives 848. With no screen, the cap is 748.
    void heightCapFollowsTheScreen_data()
    {
        QTest::addColumn<std::optional<int>>("available");
        QTest::addColumn<int>("cap");
        QTest::newRow("400 high") << std::optional<int>(400) << 360;
        QTest::newRow("412 high") << std::optional<int>(412) << 360;
        QTest::newRow("413 high") << std::optional<int>(413) << 361;
        QTest::newRow("900 high") << std::optional<int>(900) << 848;
        QTest::newRow("no screen") << std::optional<int>() << 748;
    }

    void heightCapFollowsTheScreen()
    {
        QFETCH(std::optional<int>, available);
        QFETCH(int, cap);
        QCOMPARE(SettingsView::heightCap(available), cap);
    }

    void windowIs640WideAndNoTallerThanTheCap()
    {
        WindowWorld w;
        SettingsView& view = w.open();
        QCOMPARE(view.width(), 640);
        QVERIFY(view.height() <= view.maxContentHeight());
        // The cap in force is the one computed from this screen's available height.
        QCOMPARE(view.maxContentHeight(),
                 SettingsView::heightCap(view.screen()->availableGeometry().height()));
        // Rules out a window collapsed to almost nothing.
        QVERIFY(view.height() > 100);
    }

    void choosingALanguageRetitlesEverythingAtOnce()
    {
        WindowWorld w(AppLanguage::zh);
        SettingsView& view = w.open();
        QCOMPARE(w.tabTitles(), (QStringList{"通用", "计时", "作息", "休息", "提醒", "关于"}));
        QCOMPARE(view.windowTitle(), QStringLiteral("设置"));
        auto* picker = w.find<QComboBox>(QStringLiteral("languagePicker"));
        // A QPointer turns null if the page is deleted, so comparing it later shows whether the
        // page was rebuilt.
        const QPointer<SettingsPage> page = view.currentPage();

        w.choose(QStringLiteral("languagePicker"), QStringLiteral("en"));
        // No save has run yet: the window follows the setting itself.
        QCOMPARE(w.tabTitles(), (QStringList{"General", "Timing", "Hours", "Break", "Reminders", "About"}));
        QCOMPARE(view.windowTitle(), QStringLiteral("Settings"));
        QVERIFY(w.view->findChildren<QLabel*>().size() > 0);
        // The setting is written at once, as well as shown.
        QCOMPARE(w.state->config().language, AppLanguage::en);
        // Refreshed in place: the same page and picker, showing English texts.
        QCOMPARE(view.currentPage(), page.data());
        QCOMPARE(w.find<QComboBox>(QStringLiteral("languagePicker")), picker);
        QCOMPARE(picker->currentData().toString(), QStringLiteral("en"));
        const QList<QLabel*> labels = view.findChildren<QLabel*>();
        const auto shows = [&](const QString& text) {
            return std::any_of(labels.begin(), labels.end(),
                               [&](QLabel* label) { return label->text() == text; });
        };
        // Labels from the page's groups now show English titles, and no Chinese title is left.
        QVERIFY(shows(QStringLiteral("Application")));
        QVERIFY(shows(QStringLiteral("Data & Maintenance")));
        QVERIFY(!shows(QStringLiteral("应用")));
    }

    void onlyTheChosenPageExistsAndStartsAfresh()
    {
        WindowWorld w;
        SettingsView& view = w.open();
        QVERIFY(qobject_cast<SystemTab*>(view.currentPage()));
        // Held by a QPointer to see when the page is deleted.
        const QPointer<SettingsPage> general = view.currentPage();
        view.setCurrentTab(SettingsView::Tab::about);
        // The old page is gone as soon as the tab changes.
        QVERIFY(general.isNull());
        QVERIFY(!view.findChild<SystemTab*>());
        QVERIFY(qobject_cast<AboutTab*>(view.currentPage()));
        // Coming back builds a new general page, and the about page is deleted in turn.
        view.setCurrentTab(SettingsView::Tab::system);
        QVERIFY(view.findChild<SystemTab*>());
        QVERIFY(!view.findChild<AboutTab*>());
    }

    void ctrlTabMovesBetweenPages()
    {
        WindowWorld w;
        SettingsView& view = w.open();
        // Keys reach only an active window.
        QVERIFY(QTest::qWaitForWindowActive(&view));
        // Ctrl+Tab moves one tab to the right, from general to timing.
        QTest::keyClick(&view, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(view.currentTab(), SettingsView::Tab::rhythm);
        QTest::keyClick(&view, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(&view, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        // Two steps back from timing pass general and wrap round to the last tab, about, at index
        // 5.
        QCOMPARE(view.currentTab(), SettingsView::Tab::about);
        QCOMPARE(w.find<QTabBar>(QStringLiteral("settingsTabs"))->currentIndex(), 5);
    }

    void recordingEndsWithTheTab()
    {
        WindowWorld w;
        // The recorder is shown only while the shortcut is on.
        w.state->editConfig([](AppConfig& config) { config.shortcutEnabled = true; });
        SettingsView& view = w.open();
        auto* recorder = w.find<ShortcutRecorder>(QStringLiteral("shortcutRecorder"));
        QVERIFY(recorder->isVisible());
        QTest::mouseClick(recorder, Qt::LeftButton);
        QVERIFY(recorder->isRecording());

        // Index 5 is the about tab, so the general page and its recorder are deleted.
        w.find<QTabBar>(QStringLiteral("settingsTabs"))->setCurrentIndex(5);
        QVERIFY(!w.find<ShortcutRecorder>(QStringLiteral("shortcutRecorder")));
        // With the recorder gone, this press must not become the stored shortcut.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier, 45, 0, 0);
        QApplication::sendEvent(&view, &press);
        QCOMPARE(w.state->config().shortcutKeyCode, quint16(36));
        QCOMPARE(w.state->config().shortcutModifiers, quint64(AppConfig::commandModifier));
    }

    void eachControlWritesItsField()
    {
        WindowWorld w;
        w.open();
        // These two switches start on, so one click turns each one off.
        QTest::mouseClick(w.find<SwitchButton>(QStringLiteral("autoCheckUpdateSwitch")), Qt::LeftButton);
        QCOMPARE(w.state->config().autoCheckUpdate, false);
        QTest::mouseClick(w.find<SwitchButton>(QStringLiteral("resetOnScreenLockSwitch")), Qt::LeftButton);
        QCOMPARE(w.state->config().resetOnScreenLock, false);
        w.choose(QStringLiteral("appearancePicker"), QStringLiteral("dark"));
        QCOMPARE(w.state->config().appearance, AppAppearance::dark);

        auto* recorder = w.find<ShortcutRecorder>(QStringLiteral("shortcutRecorder"));
        QVERIFY(!recorder->isVisible());
        // Turning the shortcut on shows its recorder in the same step.
        QTest::mouseClick(w.find<SwitchButton>(QStringLiteral("shortcutSwitch")), Qt::LeftButton);
        QCOMPARE(w.state->config().shortcutEnabled, true);
        QVERIFY(recorder->isVisible());

        // Saved once, 0.3 s after the last change.
        w.world.advance(300ms);
        // loadConfig reads the stored copy, not the state, so this proves the save ran.
        QCOMPARE(w.world.db.loadConfig().value().autoCheckUpdate, false);
        QCOMPARE(w.world.db.loadConfig().value().shortcutEnabled, true);
    }

    void openingThePageWritesNothing()
    {
        WindowWorld w;
        const qint64 writes = w.world.storeWrites();
        // Counts every config change, so a page that wrote while setting up its controls would
        // show up here.
        QSignalSpy changes(w.state, &AppState::configChanged);
        w.open();
        w.view->setCurrentTab(SettingsView::Tab::about);
        w.view->setCurrentTab(SettingsView::Tab::system);
        // One second is well past the 0.3 s save delay, so any save the pages started would have
        // run.
        w.world.advance(1s);
        QCOMPARE(changes.size(), 0);
        QCOMPARE(w.world.storeWrites(), writes);
    }

    void shortcutHelpSaysTheKeyWorksEverywhere()
    {
        WindowWorld w;
        w.open();
        const QString help = w.find<HelpButton>(QStringLiteral("shortcutHelp"))->helpText();
        // Only the end of the help text is checked.
        QVERIFY(help.endsWith(QStringLiteral(
            "Works while other apps are in front; unavailable where the desktop offers no global "
            "shortcuts.")));
    }

    void theShortcutRowSaysWhenTheDesktopCannotGiveTheKey_data()
    {
        QTest::addColumn<AppLanguage>("language");
        // The rows pair each desktop answer with the text shown for it in English and in Chinese;
        // a granted key and a pending answer show no text.
        QTest::addColumn<HotKeyStatus>("desktop");
        QTest::addColumn<QString>("keptKey"); // the desktop's own key for the shortcut
        QTest::addColumn<QString>("takenBy"); // what the desktop says holds the key
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("holderUnknown"); // the desktop could not say what holds the key
        QTest::newRow("no global shortcuts, English")
            << AppLanguage::en << HotKeyStatus::unavailable << QString() << QString()
            << QStringLiteral(
                   "This desktop does not offer global shortcuts, so the shortcut cannot work here")
            << false;
        QTest::newRow("no global shortcuts, Chinese")
            << AppLanguage::zh << HotKeyStatus::unavailable << QString() << QString()
            << QStringLiteral("此桌面不提供全局快捷键，快捷键在这里无法使用") << false;
        QTest::newRow("waiting for the desktop, English")
            << AppLanguage::en << HotKeyStatus::waiting << QString() << QString()
            << QStringLiteral("The shortcut is waiting for the desktop's shortcut service to start") << false;
        QTest::newRow("waiting for the desktop, Chinese")
            << AppLanguage::zh << HotKeyStatus::waiting << QString() << QString()
            << QStringLiteral("快捷键正在等待桌面的快捷键服务启动") << false;
        QTest::newRow("refused, English")
            << AppLanguage::en << HotKeyStatus::refused << QString() << QString()
            << QStringLiteral(
                   "The desktop did not accept this shortcut (another program may hold it); choose "
                   "another")
            << false;
        QTest::newRow("refused, Chinese")
            << AppLanguage::zh << HotKeyStatus::refused << QString() << QString()
            << QStringLiteral("桌面没有接受这个快捷键（可能已被其他程序占用），请换一个") << false;
        QTest::newRow("refused, KDE keeps its own key, English")
            << AppLanguage::en << HotKeyStatus::refused << QStringLiteral("Meta+Return") << QString()
            << QStringLiteral("KDE keeps this shortcut as Meta+Return and did not take the key chosen here; "
                              "change it in System Settings → Shortcuts")
            << false;
        QTest::newRow("refused, KDE keeps its own key, Chinese")
            << AppLanguage::zh << HotKeyStatus::refused << QStringLiteral("Meta+Return") << QString()
            << QStringLiteral("KDE 仍将此快捷键保留为 Meta+Return，没有采用这里选择的按键；"
                              "可在「系统设置 → 快捷键」中更改")
            << false;
        QTest::newRow("refused, the desktop names what holds the key, English")
            << AppLanguage::en << HotKeyStatus::refused << QString() << QStringLiteral("KWin")
            << QStringLiteral(
                   "KWin already uses this key; choose another, or free it in System Settings → Shortcuts")
            << false;
        QTest::newRow("refused, the desktop names what holds the key, Chinese")
            << AppLanguage::zh << HotKeyStatus::refused << QString() << QStringLiteral("KWin")
            << QStringLiteral("这个按键已被 KWin 占用，请换一个，或在「系统设置 → 快捷键」中释放它") << false;
        QTest::newRow("refused, held elsewhere, KDE keeps the earlier key in force, English")
            << AppLanguage::en << HotKeyStatus::refused << QStringLiteral("Meta+Return")
            << QStringLiteral("Konsole")
            << QStringLiteral("Ctrl+Alt+T is used by Konsole; Meta+Return still confirms a break") << false;
        QTest::newRow("refused, held elsewhere, KDE keeps the earlier key in force, Chinese")
            << AppLanguage::zh << HotKeyStatus::refused << QStringLiteral("Meta+Return")
            << QStringLiteral("Konsole")
            << QStringLiteral("Ctrl+Alt+T 已被 Konsole 占用；Meta+Return 仍可确认休息") << false;
        QTest::newRow("refused, KDE cannot say what holds the key, keeps the earlier one, English")
            << AppLanguage::en << HotKeyStatus::refused << QStringLiteral("Meta+Return") << QString()
            << QStringLiteral("KDE could not say whether Ctrl+Alt+T is free, so the key was not changed; "
                              "Meta+Return still confirms a break")
            << true;
        QTest::newRow("refused, KDE cannot say what holds the key, keeps the earlier one, Chinese")
            << AppLanguage::zh << HotKeyStatus::refused << QStringLiteral("Meta+Return") << QString()
            << QStringLiteral("KDE 无法确认 Ctrl+Alt+T 是否空闲，所以没有更改按键；Meta+Return 仍可确认休息")
            << true;
        QTest::newRow("refused, KDE cannot say what holds the key, keeps none, English")
            << AppLanguage::en << HotKeyStatus::refused << QString() << QString()
            << QStringLiteral("KDE could not say whether Ctrl+Alt+T is free, so the key was not set; it is "
                              "asked again when the next work period starts")
            << true;
        QTest::newRow("refused, KDE cannot say what holds the key, keeps none, Chinese")
            << AppLanguage::zh << HotKeyStatus::refused << QString() << QString()
            << QStringLiteral(
                   "KDE 无法确认 Ctrl+Alt+T 是否空闲，所以没有设置按键；下个工作时段开始时会再次询问")
            << true;
        QTest::newRow("held") << AppLanguage::en << HotKeyStatus::registered << QStringLiteral("Meta+Return")
                              << QStringLiteral("KWin") << QString() << false;
        QTest::newRow("still asking")
            << AppLanguage::en << HotKeyStatus::pending << QString() << QString() << QString() << false;
    }

    void theShortcutRowSaysWhenTheDesktopCannotGiveTheKey()
    {
        QFETCH(AppLanguage, language);
        QFETCH(HotKeyStatus, desktop);
        QFETCH(QString, keptKey);
        QFETCH(QString, takenBy);
        QFETCH(QString, text);
        QFETCH(bool, holderUnknown);
        WindowWorld w(language);
        w.state->editConfig([](AppConfig& config) {
            config.shortcutKeyCode = 17; // T
            // The expected texts name this key with these two modifiers.
            config.shortcutModifiers = AppConfig::controlModifier | AppConfig::optionModifier;
        });
        // Set before open, so the first request the switch causes gets these answers.
        w.world.hotKey.setOfferResult(desktop);
        w.world.hotKey.setKeyKeptInstead(keptKey);
        w.world.hotKey.setKeyTakenBy(takenBy);
        w.world.hotKey.setKeyHolderUnknown(holderUnknown);
        w.open();
        auto* status = w.find<QLabel>(QStringLiteral("shortcutStatus"));
        QVERIFY(status->isHidden());

        // Switched on, the desktop is asked, and its answer shows under the row.
        QTest::mouseClick(w.find<SwitchButton>(QStringLiteral("shortcutSwitch")), Qt::LeftButton);
        // One second lets the world ask the desktop and pass its answer on.
        w.world.advance(1s);
        QCOMPARE(w.world.hotKey.readiness(), desktop);
        QCOMPARE(status->text(), text);
        // The label is shown only when there is something to say.
        QCOMPARE(status->isVisible(), !text.isEmpty());

        // Switched off, there is nothing to say.
        QTest::mouseClick(w.find<SwitchButton>(QStringLiteral("shortcutSwitch")), Qt::LeftButton);
        w.world.advance(1s);
        QVERIFY(status->isHidden());
    }

    // A desktop that answers only later (the portal) is reported when it does.
    void theShortcutRowFollowsALateAnswer()
    {
        WindowWorld w;
        // The desktop's answer stays pending until answerOffer below.
        w.world.hotKey.setOfferResult(HotKeyStatus::pending);
        w.state->editConfig([](AppConfig& config) { config.shortcutEnabled = true; });
        // Lets the request go out before the window opens.
        w.world.advance(1s);
        w.open();
        auto* status = w.find<QLabel>(QStringLiteral("shortcutStatus"));
        QVERIFY(status->isHidden());
        // No clock step is needed: the label follows the answer as soon as it comes.
        w.world.hotKey.answerOffer(HotKeyStatus::unavailable);
        QVERIFY(status->isVisible());
        QVERIFY(status->text().startsWith(QStringLiteral("This desktop does not offer")));
    }

    void launchAtLoginShowsWhatTheSystemReports()
    {
        WindowWorld w;
        // A registration that needs approval does not switch the item on by itself.
        w.loginItem.setRequiresApproval(true);
        w.open();
        auto* toggle = w.find<SwitchButton>(QStringLiteral("launchAtLoginSwitch"));
        auto* approval = w.find<QPushButton>(QStringLiteral("launchApproval"));
        QVERIFY(!toggle->isChecked());
        QVERIFY(!approval->isVisible());

        const int height = w.view->height();
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(w.loginItem.registerCalls(), 1);
        // The switch shows what the system reports, which is still off, and the approval button
        // appears.
        QVERIFY(!toggle->isChecked());
        QVERIFY(approval->isVisible());
        // The window grows with the line, as long as it stays under the cap.
        QTRY_VERIFY(w.view->height() > height || height == w.view->maxContentHeight());

        // Approved elsewhere: seen when the program becomes active again.
        w.loginItem.setStatus(LoginItemStatus::enabled);
        // Emitted by hand, as when the program comes back to the front, so the page reads the
        // status again.
        Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
        QVERIFY(toggle->isChecked());
        QVERIFY(!approval->isVisible());

        // A failure goes to the log only; the switch follows the status.
        w.loginItem.setFailure(QStringLiteral("read-only folder"));
        // The warning is announced before the click that logs it; otherwise the test fails on an
        // unexpected message.
        QTest::ignoreMessage(QtWarningMsg, "Restbeacon: launch at login toggle failed: read-only folder");
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(w.loginItem.unregisterCalls(), 1);
        // The failed unregister left the status on, so the switch stays on.
        QVERIFY(toggle->isChecked());
    }

    void setupGuideRowOnlyWhenTheGuideIsRouted()
    {
        WindowWorld w;
        w.open();
        // No window is routed yet, so the row is left out.
        QVERIFY(!w.find<QPushButton>(QStringLiteral("setupGuideButton")));
        w.routed << QStringLiteral("onboarding");
        // The page reads hasWindow only when it is built, so it is rebuilt by leaving the tab and
        // coming back.
        w.view->setCurrentTab(SettingsView::Tab::about);
        w.view->setCurrentTab(SettingsView::Tab::system);
        auto* guide = w.find<QPushButton>(QStringLiteral("setupGuideButton"));
        QVERIFY(guide);
        QTest::mouseClick(guide, Qt::LeftButton);
        QCOMPARE(w.opened, QStringList{QStringLiteral("onboarding")});
        QVERIFY(w.state->showOnboarding());
    }

    void buttonsWaitWhileAFileIsWorkedOn()
    {
        WindowWorld w;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("out.rbdata"));
        // The save dialog answers with a path inside a temporary folder that is removed after the
        // test.
        w.dialogs.saveAnswers = {path};
        w.open();
        auto* exportButton = w.find<QPushButton>(QStringLiteral("exportDataButton"));
        auto* importButton = w.find<QPushButton>(QStringLiteral("importDataButton"));
        // Reports when the controller is done, with the outcome among its arguments.
        QSignalSpy finished(w.transfer.get(), &DataTransferController::finished);
        QTest::mouseClick(exportButton, Qt::LeftButton);
        // The file is written on a worker: the row shows the wheel, the others wait.
        QVERIFY(!exportButton->isVisible());
        QVERIFY(!importButton->isEnabled());
        // The worker finishes in real time, so the spy is polled.
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(QFile::exists(path));
        QVERIFY(importButton->isEnabled());
        QVERIFY(w.find<QLabel>(QStringLiteral("exportDataDone"))->isVisible());
        // By two seconds on the world's clock, the done label has gone and the button is back.
        w.world.advance(2s);
        QVERIFY(!w.find<QLabel>(QStringLiteral("exportDataDone"))->isVisible());
        QVERIFY(exportButton->isVisible());
    }

    void anImportOutlivesTheWindow()
    {
        WindowWorld w;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("in.rbdata"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A file holding a single record, the count checked after the import.
        file.write(
            R"({"version": 1, "records": [{"timestamp": "2026-01-05T09:00:00Z", "date": "2026-01-05"}]})");
        file.close();
        // The picker returns this file, and the one alert is answered ahead of time.
        w.dialogs.openAnswers = {path};
        w.dialogs.alertAnswers = {Dialogs::AlertAnswer{0, false, {}}};
        w.open();
        QSignalSpy finished(w.transfer.get(), &DataTransferController::finished);
        QTest::mouseClick(w.find<QPushButton>(QStringLiteral("importDataButton")), Qt::LeftButton);
        // Deletes the window right after the click; the controller belongs to WindowWorld and
        // carries on without the window.
        w.view.reset();
        QTRY_COMPARE(finished.size(), 1);
        // The second argument of finished is true when the action succeeded.
        QVERIFY(finished.first().at(1).toBool());
        QCOMPARE(w.world.records(), 1);
        // The closing alert goes through the dialogs, not through the deleted window.
        QCOMPARE(w.dialogs.alertsShown.last().message, QStringLiteral("Import Done"));
    }

    void aboutWithoutAnUpdateCheckerShowsNoCheck()
    {
        WindowWorld w;
        w.open().setCurrentTab(SettingsView::Tab::about);
        // With no checker, none of the three update controls is built.
        QVERIFY(!w.find<QPushButton>(QStringLiteral("checkForUpdates")));
        QVERIFY(!w.find<QToolButton>(QStringLiteral("updateNotice")));
        QVERIFY(!w.find<QLabel>(QStringLiteral("updateError")));
        QCOMPARE(w.find<QLabel>(QStringLiteral("appSubtitle"))->text(), QStringLiteral("Pausewell"));
        QCOMPARE(w.find<QLabel>(QStringLiteral("appDescription"))->text(),
                 QStringLiteral("Sit Reminder · Forced Break · Habit Building"));
        // Only the leading v is checked, not the number itself.
        QVERIFY(w.find<QLabel>(QStringLiteral("appVersion"))->text().startsWith(u'v'));
    }

    void aboutFollowsTheUpdateChecker()
    {
        WindowWorld w(AppLanguage::zh, true);
        // Set before open, so the page starts with an error to show; the error holds markup to
        // check that it is shown as plain text.
        w.updates.error = QStringLiteral("<b>no source</b>");
        w.open().setCurrentTab(SettingsView::Tab::about);
        auto* check = w.find<QPushButton>(QStringLiteral("checkForUpdates"));
        auto* notice = w.find<QToolButton>(QStringLiteral("updateNotice"));
        auto* error = w.find<QLabel>(QStringLiteral("updateError"));
        QCOMPARE(check->text(), QStringLiteral("检查更新"));
        QVERIFY(error->isVisible());
        QCOMPARE(error->textFormat(), Qt::PlainText);
        QVERIFY(!notice->isVisible());

        QTest::mouseClick(check, Qt::LeftButton);
        // A check started from the button is not silent.
        QCOMPARE(w.updates.checks, QList<bool>{false});
        // While a check runs, the button cannot start a second one.
        QVERIFY(!check->isEnabled());
        // The wheel stands in the symbol's place beside the text, inside the button.
        QCOMPARE(check->text(), QStringLiteral("检查中..."));
        QVERIFY(!check->icon().isNull());
        // check() dropped the error and signalled, so the error label hides.
        QVERIFY(!error->isVisible());

        w.updates.set([](FakeUpdateStatus& u) {
            u.checking = false;
            u.update = true;
            u.latest = QStringLiteral("2.1.0");
        });
        // One set() both ends the check and reports an update, so the button comes back and the
        // notice shows the version.
        QVERIFY(check->isEnabled());
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), QStringLiteral("v2.1.0 可用，点击更新"));
        QTest::mouseClick(notice, Qt::LeftButton);
        // Clicking the notice opens the checker's own update window.
        QCOMPARE(w.updates.windowsShown, 1);

        // Known version without the flag: no notice.
        w.updates.set([](FakeUpdateStatus& u) { u.update = false; });
        QVERIFY(!notice->isVisible());
    }

    void aLongUpdateErrorIsShownWholeAndWrapped()
    {
        WindowWorld w(AppLanguage::en, true);
        // Long enough to need more than one line at the page width.
        w.updates.error = QStringLiteral(
            "Couldn't check for updates: the release server answered 503 Service Unavailable, and the "
            "mirror did not answer within 60 seconds. Try again later.");
        w.open().setCurrentTab(SettingsView::Tab::about);
        auto* error = w.find<QLabel>(QStringLiteral("updateError"));
        QVERIFY(error->isVisible());
        // As wide as the page allows, in as many lines as the text needs.
        QTRY_VERIFY(error->width() > w.view->width() / 2);
        // Tall enough for its whole text at its width, so nothing is cut off.
        QVERIFY(error->height() >= error->heightForWidth(error->width()));
        QVERIFY(error->height() >= 2 * error->fontMetrics().lineSpacing());
    }

    void successMarksBelongToThePage()
    {
        WindowWorld w;
        // Answers the reset question so that the reset goes ahead.
        w.dialogs.alertAnswers = {Dialogs::AlertAnswer{0, false, {}}};
        w.open();
        QTest::mouseClick(w.find<QPushButton>(QStringLiteral("resetDataButton")), Qt::LeftButton);
        // The mark takes the button's place.
        QTRY_VERIFY(w.find<QLabel>(QStringLiteral("resetDataDone"))->isVisible());
        QVERIFY(!w.find<QPushButton>(QStringLiteral("resetDataButton"))->isVisible());

        // A page shown again starts afresh: its button, no mark.
        w.view->setCurrentTab(SettingsView::Tab::about);
        w.view->setCurrentTab(SettingsView::Tab::system);
        QVERIFY(!w.find<QLabel>(QStringLiteral("resetDataDone"))->isVisible());
        QVERIFY(w.find<QPushButton>(QStringLiteral("resetDataButton"))->isVisible());
        // Three seconds pass the old mark's time; the rebuilt page has no mark to expire, so its
        // button must stay.
        w.world.advance(3s);
        QVERIFY(w.find<QPushButton>(QStringLiteral("resetDataButton"))->isVisible());
    }

    void aPageOpensWholeWhileLaterChangesAnimate()
    {
        WindowWorld w;
        w.state->editConfig([](AppConfig& config) {
            config.reminders = {QStringLiteral("Drink"), QStringLiteral("Walk")};
        });
        // Turns animations on, timed by the world's clock, for this test only; the next
        // WindowWorld turns them off again.
        Motion::setDesktopAnimationsEnabled(true);
        const Motion::ClockOverride useClock(w.world.clock);
        w.open().setCurrentTab(SettingsView::Tab::reminders);
        auto* page = qobject_cast<ReminderTab*>(w.view->currentPage());
        // The page opens with its rows already in place: the second message is visible with no
        // time passed.
        QVERIFY(!page->messageLabel(1)->visibleRegion().isEmpty());

        // A message added now grows in.
        w.find<QLineEdit>(QStringLiteral("newReminder"))->setText(QStringLiteral("Stretch"));
        // Called directly, as the add button would call it.
        page->addReminder();
        // The new row starts closed and opens over time.
        QVERIFY(page->messageLabel(2)->visibleRegion().isEmpty());
        w.world.advance(1s);
        // The last layout step comes through events, so the check is polled.
        QTRY_VERIFY(!page->messageLabel(2)->visibleRegion().isEmpty());
    }

    void closingTheWindowUnderItsDialogEndsTheActionSafely_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("reset question") << QStringLiteral("resetDataButton");
        QTest::newRow("reset settings question") << QStringLiteral("resetSettingsButton");
        QTest::newRow("export picker") << QStringLiteral("exportDataButton");
        QTest::newRow("import picker") << QStringLiteral("importDataButton");
    }

    void closingTheWindowUnderItsDialogEndsTheActionSafely()
    {
        QFETCH(QString, button);
        WindowWorld w;
        // The desktop's own dialogs, which go with the window that asked.
        SystemDialogs dialogs;
        // A controller that uses these dialogs replaces the one WindowWorld made; the services
        // change before open, so the view is built with them.
        DataTransferController transfer(*w.state, w.world.db, dialogs, w.world.clock);
        w.services.dialogs = &dialogs;
        w.services.dataTransfer = &transfer;
        // Records and config before the action, to show that the interrupted action changed
        // nothing.
        const qint64 records = w.world.records();
        const AppConfig config = w.state->config();
        QPointer<SettingsView> view = &w.open();
        // The view deletes itself on close, so WindowWorld must stop owning it or it would be
        // deleted twice.
        w.view.release();
        view->setAttribute(Qt::WA_DeleteOnClose);
        QSignalSpy finished(&transfer, &DataTransferController::finished);
        QTimer closer;
        // Every 10 ms, once a modal dialog is up, the window under it is closed; with the view as
        // context, the connection ends when the view is deleted.
        connect(&closer, &QTimer::timeout, view, [view] {
            if (QApplication::activeModalWidget())
                view->close();
        });
        closer.start(10);
        // Opens the dialog, and the timer then closes the window under it.
        QTest::mouseClick(view->findChild<QPushButton*>(button), Qt::LeftButton);
        QTRY_VERIFY(view.isNull());
        // The action still reports once, and reports failure.
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().at(1).toBool(), false);
        QVERIFY(!transfer.isBusy());
        QCOMPARE(w.world.records(), records);
        QCOMPARE(w.state->config(), config);
    }

    void openPagesFollowAnAppearanceChange_data()
    {
        QTest::addColumn<SettingsView::Tab>("tab");
        QTest::addColumn<QString>("button");
        QTest::addColumn<NamedColor>("tint");
        QTest::newRow("add quiet period")
            << SettingsView::Tab::schedule << QStringLiteral("addQuietPeriod") << NamedColor::green;
        QTest::newRow("quiet period delete")
            << SettingsView::Tab::schedule << QStringLiteral("quietDelete") << NamedColor::gray;
        QTest::newRow("sound preview")
            << SettingsView::Tab::breakTab << QStringLiteral("soundPreview") << NamedColor::green;
        QTest::newRow("message delete")
            << SettingsView::Tab::reminders << QStringLiteral("deleteMessage0") << NamedColor::gray;
        QTest::newRow("add message") << SettingsView::Tab::reminders << QStringLiteral("addReminder")
                                     << NamedColor::green;
    }

    void openPagesFollowAnAppearanceChange()
    {
        QFETCH(SettingsView::Tab, tab);
        QFETCH(QString, button);
        QFETCH(NamedColor, tint);
        WindowWorld w;
        // A quiet period and two messages, so that the buttons these rows look for exist.
        w.state->editConfig([](AppConfig& config) {
            QuietHourPeriod period;
            period.start = QStringLiteral("12:00");
            period.end = QStringLiteral("13:00");
            config.quietHours = {period};
            config.reminders = {QStringLiteral("Drink"), QStringLiteral("Walk")};
        });
        w.open().setCurrentTab(tab);
        auto* tinted = w.find<QToolButton>(button);
        QVERIFY(tinted);
        // Grey stands for the text colour: the cross is drawn in it.
        const auto expected = [tint](const Palette& palette) {
            return tint == NamedColor::gray ? palette.primary() : palette.color(tint);
        };
        // Checked first under the light palette.
        QVERIFY(sameColour(inkOf(tinted->icon(), tinted->iconSize()), expected(Palette(false))));

        // Switches the application palette to the dark look; cleanup restores the old one.
        QApplication::setPalette(Palette(true).toolkit());
        // Icons are tinted again only after the palette change arrives, hence the polling.
        QTRY_VERIFY(sameColour(inkOf(tinted->icon(), tinted->iconSize()), expected(Palette(true))));
    }

    void disabledControlsLookDisabled_data()
    {
        QTest::addColumn<SettingsView::Tab>("tab");
        QTest::addColumn<QString>("control");
        QTest::newRow("break preview") << SettingsView::Tab::breakTab << QStringLiteral("breakPreview");
        QTest::newRow("notice preview") << SettingsView::Tab::reminders << QStringLiteral("noticePreview");
        QTest::newRow("sound preview") << SettingsView::Tab::breakTab << QStringLiteral("soundPreview");
        QTest::newRow("maintenance button")
            << SettingsView::Tab::system << QStringLiteral("exportDataButton");
        QTest::newRow("switch") << SettingsView::Tab::system << QStringLiteral("autoCheckUpdateSwitch");
        QTest::newRow("sync now") << SettingsView::Tab::schedule << QStringLiteral("syncNow");
    }

    void disabledControlsLookDisabled()
    {
        QFETCH(SettingsView::Tab, tab);
        QFETCH(QString, control);
        WindowWorld w;
        // These settings make the rows that hold the checked controls appear.
        w.state->editConfig([](AppConfig& config) {
            config.breakDetectSound = true;
            config.preBreakNoticeEnabled = true;
            config.holidaySyncEnabled = true;
        });
        // The notifier and holiday sync make their preview and sync controls available.
        w.services.notifier = &w.world.notifier;
        w.services.holidaySync = &w.world.holidays;
        w.open().setCurrentTab(tab);
        auto* widget = w.find<QWidget>(control);
        QVERIFY(widget);
        // Some controls appear only after the page's layout settles.
        QTRY_VERIFY(widget->isVisible());
        // Enabled first, since some controls may start disabled, so the two pictures differ only
        // by this flag.
        widget->setEnabled(true);
        const QImage enabled = widget->grab().toImage();
        widget->setEnabled(false);
        QVERIFY(widget->grab().toImage() != enabled);
    }

    // Under our own light and dark look too, a control that cannot be used stands out
    // less from the page than when it can.
    void disabledControlsFadeUnderOurOwnLook_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<SettingsView::Tab>("tab");
        QTest::addColumn<QString>("control");
        for (const bool dark : {false, true}) {
            const char* look = dark ? "dark" : "light";
            QTest::addRow("break preview, %s", look) << dark << SettingsView::Tab::breakTab << "breakPreview";
            QTest::addRow("holiday calendar, %s", look)
                << dark << SettingsView::Tab::schedule << "viewHolidayCalendar";
        }
    }

    void disabledControlsFadeUnderOurOwnLook()
    {
        QFETCH(bool, dark);
        QFETCH(SettingsView::Tab, tab);
        QFETCH(QString, control);
        // Set before the window is built, so the window opens in this look.
        QApplication::setPalette(Palette(dark).toolkit());
        WindowWorld w;
        w.state->editConfig([](AppConfig& config) { config.holidaySyncEnabled = true; });
        w.services.holidaySync = &w.world.holidays;
        // A calendar opener that does nothing, so that the calendar button is offered.
        w.services.openHolidayCalendar = [](QWidget*) {};
        w.open().setCurrentTab(tab);
        auto* widget = w.find<QWidget>(control);
        QVERIFY(widget);
        QTRY_VERIFY(widget->isVisible());
        const auto contrast = [widget] {
            QWidget* window = widget->window();
            // Measured in a grab of the whole window over the control's area, so the page behind
            // the control counts as well.
            return PictureContrast::of(window->grab().toImage(),
                                       QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()))
                .ratio;
        };
        widget->setEnabled(true);
        const double enabled = contrast();
        widget->setEnabled(false);
        const double disabled = contrast();
        // When the check fails, the message gives both ratios.
        QVERIFY2(disabled < enabled,
                 qPrintable(QStringLiteral("%1 enabled, %2 disabled").arg(enabled).arg(disabled)));
    }

    void aboutOffersDonateOnlyWithAWebsite_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QUrl>("website");
        QTest::addColumn<QString>("title");
        QTest::newRow("English") << AppLanguage::en << QUrl(QStringLiteral("https://example.org/"))
                                 << "Donate";
        QTest::newRow("Chinese") << AppLanguage::zh << QUrl(QStringLiteral("https://example.org/"))
                                 << "捐赠支持";
        // With no web site, there is no donate link.
        QTest::newRow("no web site") << AppLanguage::en << QUrl() << QString();
    }

    void aboutOffersDonateOnlyWithAWebsite()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QUrl, website);
        QFETCH(QString, title);
        WindowWorld w(language);
        w.services.website = website;
        w.open().setCurrentTab(SettingsView::Tab::about);
        auto* donate = w.find<QToolButton>(QStringLiteral("donateLink"));
        // The dot stands only between two links.
        auto* dot = w.find<QLabel>(QStringLiteral("linkSeparator"));
        if (title.isEmpty()) {
            QVERIFY(!donate);
            // With no link to separate, there is no dot.
            QVERIFY(!dot);
            return;
        }
        QVERIFY(donate);
        QCOMPARE(donate->text(), title);
        // The dot appears only when the repository link is there as well.
        QCOMPARE(dot != nullptr, AboutTab::repositoryUrl().isValid());
        // Collects the addresses opened while it exists, so the address opened by the click can be
        // compared.
        OpenedUrls opened;
        QTest::mouseClick(donate, Qt::LeftButton);
        QCOMPARE(opened.urls, QList<QUrl>{website});
    }

    void repositoryLinkOnlyForAValidAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // Only the https address is accepted; a missing scheme, another scheme and a space inside
        // are each rejected.
        QTest::newRow("https page") << QStringLiteral("https://github.com/owner/project") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("no scheme") << QStringLiteral("github.com/owner/project") << false;
        QTest::newRow("other scheme") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("space") << QStringLiteral("https://git hub.com/x") << false;
    }

    void repositoryLinkOnlyForAValidAddress()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(AboutTab::repositoryUrl(text).isValid(), valid);
    }

private:
    // Saved in initTestCase and restored by cleanup after every test.
    QPalette m_palette;
};

QTEST_MAIN(SettingsWindowTest)
#include "SettingsWindowTest.moc"
