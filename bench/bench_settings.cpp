// The settings window: time to its first paint, the slowest of the long pages (Hours
// with 20 quiet periods, Reminders with 50 messages) from the tab click to its first
// paint, and an import of the largest file the
// import takes, as a user starts it from the General page: how long until it is done and
// the longest the main thread stays away from its event loop meanwhile (the window must
// keep painting while the file is read and parsed on a worker).
//
// Runs on the offscreen platform unless another one is chosen (QT_QPA_PLATFORM, or
// xvfb-run with QT_QPA_PLATFORM=xcb).

#include "BenchFigures.h"
#include "LargestImportFile.h"
#include "TenYearDatabase.h"
#include "engine/support/EngineWorld.h"
#include "platform/fake/FakeLoginItem.h"
#include "settings/DataTransferController.h"
#include "settings/SettingsView.h"
#include "widgets/fake/ScriptedDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

using BenchFigures::medianMs;
using BenchFigures::print;

namespace {
void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "bench_settings: %s\n", what);
        std::exit(1);
    }
}

// Records when the window it watches first paints.
class FirstPaint final : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && object->isWidgetType())
            painted = true;
        return false;
    }
};

// A running program with the settings window's services, on a fresh store.
struct Program {
    Program()
    {
        state = &world.launch();
        transfer = std::make_unique<DataTransferController>(*state, world.db, dialogs, world.clock);
        services.state = state;
        services.dialogs = &dialogs;
        services.loginItem = &loginItem;
        services.dataTransfer = transfer.get();
        services.hasWindow = [](const QString&) { return true; };
        services.openWindow = [](const QString&) { return true; };
        services.holidaySync = &world.holidays;
        services.notifier = &world.notifier;
    }

    EngineWorld world;
    AppState* state = nullptr;
    ScriptedDialogs dialogs;
    FakeLoginItem loginItem;
    std::unique_ptr<DataTransferController> transfer;
    SettingsServices services{world.clock};
};

// Ten years of history, repeated until the export is as large as the import allows.
QByteArray largestImportFile()
{
    TenYearDatabase history;
    const auto exported = history.database().exportAllData();
    require(exported.hasValue(), "export failed");
    return LargestImportFile::build(exported.value());
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // Opening: the window built on the General page and shown, until its first paint.
    {
        Program program;
        std::unique_ptr<SettingsView> view;
        FirstPaint watcher;
        app.installEventFilter(&watcher);
        print("settings.open",
              medianMs(
                  [&] {
                      watcher.painted = false;
                      view = std::make_unique<SettingsView>(program.services);
                      view->show();
                      while (!watcher.painted)
                          QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                  },
                  [&] { view.reset(); }, 20, true),
              "ms");
        app.removeEventFilter(&watcher);
    }

    // Switching to a long page: the page built and laid out, until it first paints.
    {
        Program program;
        program.state->editConfig([](AppConfig& config) {
            config.workHoursEnabled = true;
            config.holidaySyncEnabled = true;
            config.quietHours.clear();
            for (int i = 0; i < 20; ++i) {
                QuietHourPeriod period;
                period.start = QStringLiteral("%1:00").arg(i, 2, 10, QLatin1Char('0'));
                period.end = QStringLiteral("%1:30").arg(i, 2, 10, QLatin1Char('0'));
                if (i % 2)
                    period.weekdays = QSet<int>{2, 4, 6};
                config.quietHours.append(period);
            }
            config.reminders.clear();
            for (int i = 0; i < 50; ++i)
                config.reminders.append(
                    QStringLiteral("Reminder number %1: stand up, stretch and look away").arg(i));
            config.preBreakNoticeEnabled = true;
        });
        SettingsView view(program.services);
        view.show();
        FirstPaint watcher;
        const auto pageTime = [&](SettingsView::Tab tab) {
            return medianMs(
                [&] {
                    view.setCurrentTab(tab);
                    SettingsPage* page = view.currentPage();
                    require(page, "no page");
                    watcher.painted = false;
                    page->installEventFilter(&watcher);
                    while (!watcher.painted)
                        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                },
                [&] {
                    view.setCurrentTab(SettingsView::Tab::about);
                    QCoreApplication::processEvents();
                },
                20, true);
        };
        const double hours = pageTime(SettingsView::Tab::schedule);
        const double reminders = pageTime(SettingsView::Tab::reminders);
        print("settings.tab_max", std::max(hours, reminders), "ms");
    }

    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("largest.rbdata"));
    {
        const QByteArray largest = largestImportFile();
        QFile out(path);
        require(out.open(QIODevice::WriteOnly) && out.write(largest) == largest.size(),
                "cannot write the file");
    }

    // The import, from the button to its summary, on a fresh program each run; the
    // longest gap between two turns of the event loop is the stall a user would see.
    std::unique_ptr<Program> program;
    QList<double> stalls;
    const auto importOnce = [&] {
        program->dialogs.openAnswers = {path};
        program->dialogs.alertAnswers = {Dialogs::AlertAnswer{0, true, {}},
                                         Dialogs::AlertAnswer{0, false, {}}};
        bool done = false;
        bool succeeded = false;
        QObject::connect(program->transfer.get(), &DataTransferController::finished,
                         [&](DataTransferController::Action, bool ok) {
                             done = true;
                             succeeded = ok;
                         });
        QElapsedTimer sinceTurn;
        double longest = 0;
        QTimer turn;
        turn.setInterval(0);
        QObject::connect(&turn, &QTimer::timeout, [&] {
            longest = std::max(longest, double(sinceTurn.nsecsElapsed()) / 1e6);
            sinceTurn.restart();
        });
        sinceTurn.start();
        turn.start();
        program->transfer->importData(nullptr);
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        longest = std::max(longest, double(sinceTurn.nsecsElapsed()) / 1e6);
        require(succeeded, "import failed");
        stalls.append(longest);
    };
    print("settings.import_20mib",
          medianMs(
              importOnce, [&] { program = std::make_unique<Program>(); }, 5, false),
          "ms");
    std::sort(stalls.begin(), stalls.end());
    print("settings.import_20mib_stall", stalls.at(stalls.size() / 2), "ms");
    return 0;
}
