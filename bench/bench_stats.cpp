// The statistics window, the achievement card and the badge celebration on ten years of
// history, offscreen: opening the window to its first paint, a check-in while it is open,
// the card warm, a day step in the card preview, and one celebration frame at twice the
// size. With "--pictures DIR" it also writes pictures of each, in both languages and
// appearances, for looking at; with "--store HOME" it copies its ten years of history to
// HOME/.rest-beacon/data.db, to run the program on by hand.

#include "BenchFigures.h"
#include "SilentPlatform.h"
#include "TenYearDatabase.h"
#include "breakui/BreakOverlayManager.h"
#include "engine/AppState.h"
#include "model/L.h"
#include "model/Probe.h"
#include "model/RandomSource.h"
#include "stats/BadgeCelebrationView.h"
#include "stats/HeatmapSectionView.h"
#include "stats/ShareCardData.h"
#include "stats/ShareCardPainter.h"
#include "stats/SharePreviewView.h"
#include "stats/StatsTab.h"
#include "stats/StatsWindowView.h"
#include "widgets/Motion.h"
#include "widgets/SystemDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr int kRuns = 15;

// Notes the first paint of the watched widget.
class PaintWatcher final : public QObject {
public:
    // Also clears the painted flag, so every wait on a widget must be preceded by a call to watch,
    // even when the widget is the same one.
    void watch(QObject* widget)
    {
        m_widget = widget;
        m_painted = false;
    }
    bool painted() const { return m_painted; }

protected:
    // Installed on the whole application, it sees every object's events but counts only a paint of
    // the watched one; returning false lets the paint go on.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == m_widget && event->type() == QEvent::Paint)
            m_painted = true;
        return false;
    }

private:
    QObject* m_widget = nullptr;
    bool m_painted = false;
};

// Turns the event loop in slices of at most 5 ms until the paint is seen. After 5 s it gives up
// without any error, so a figure near 5000 ms means the paint never came.
void waitForPaint(const PaintWatcher& watcher)
{
    QElapsedTimer limit;
    limit.start();
    while (!watcher.painted() && limit.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Only the listed roles are set; every other role keeps the default-constructed palette's value.
QPalette darkPalette()
{
    QPalette palette;
    const QColor window(0x1e, 0x1e, 0x1e);
    const QColor text(0xf2, 0xf2, 0xf7);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2c));
    palette.setColor(QPalette::AlternateBase, QColor(0x32, 0x32, 0x34));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(0x32, 0x32, 0x34));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, QColor(0x0a, 0x84, 0xff));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

// Writes 30 files: for each of 2 appearances × 2 languages, the stats tab, its work-time heatmap,
// the badges page and the share preview (16), then, in the light palette and per language, one
// card and 3 frames for each of the 2 badges (14).
void writePictures(const QString& folder, AppState& state, Database& db, ManualClock& clock,
                   RandomSource& random)
{
    QDir().mkpath(folder);
    // Each picture shows a window's settled look, not the first frame of a fade.
    Motion::setDesktopAnimationsEnabled(false);
    SystemDialogs dialogs;
    // The starting palette is kept so it can be restored for the card and celebration pictures.
    const QPalette light = QApplication::palette();
    for (const bool dark : {false, true}) {
        QApplication::setPalette(dark ? darkPalette() : light);
        for (const AppLanguage language : {AppLanguage::en, AppLanguage::zh}) {
            // The language is set before the views are built, so each new window is built in it.
            L::lang = language;
            const QString suffix =
                QStringLiteral("-%1-%2.png").arg(dark ? "dark" : "light", AppLanguages::rawValue(language));
            StatsWindowView window(state, db);
            window.resize(window.openingSize(2000));
            window.show();
            // Lets pending layout and show events run before the first grab.
            QCoreApplication::processEvents();
            window.grab().save(folder + QStringLiteral("/stats-tab") + suffix);
            // Switching the heatmap mode is grabbed straight away, on the same window.
            window.statsTab()->heatmapSection()->setMode(HeatmapMode::workTime);
            window.grab().save(folder + QStringLiteral("/stats-worktime") + suffix);
            // The second page, saved as the badges picture.
            window.setCurrentIndex(1);
            QCoreApplication::processEvents();
            window.grab().save(folder + QStringLiteral("/stats-badges") + suffix);

            // Today is taken from the virtual clock, not the wall clock.
            const ShareCardData today = ShareCardData::fromState(state, Database::dayKey(clock.now()));
            SharePreviewView preview(state, db, clock, dialogs, today, ShareCardPainter::render(today), {});
            preview.show();
            QCoreApplication::processEvents();
            preview.grab().save(folder + QStringLiteral("/preview") + suffix);
        }
    }
    QApplication::setPalette(light);
    for (const AppLanguage language : {AppLanguage::en, AppLanguage::zh}) {
        L::lang = language;
        ShareCardPainter::render(ShareCardData::fromState(state, Database::dayKey(clock.now())))
            .save(folder + QStringLiteral("/card-%1.png").arg(AppLanguages::rawValue(language)));
        for (const Badge& badge :
             {Badge{21, QStringLiteral("🌳"), false}, Badge{100, QStringLiteral("💯"), true}}) {
            // A fresh view per badge, so its elapsed time starts from zero.
            BadgeCelebrationView view(badge, clock, random, [] {});
            for (const int ms : {300, 700, 1500}) {
                // Moves the clock to the target time of the view: with elapsed() scaled by 1000,
                // the steps are 300 − 0, 700 − 300 and 1500 − 700 ms, i.e. 300, 400 and 800.
                clock.advance(std::chrono::milliseconds(ms) -
                              std::chrono::milliseconds(qint64(view.elapsed() * 1000)));
                // Twice the size at ratio 2, so painting in logical coordinates fills every pixel;
                // the grey backdrop makes transparent parts visible.
                QImage frame(QSize(BadgeCelebrationView::kWidth, BadgeCelebrationView::kHeight) * 2,
                             QImage::Format_ARGB32_Premultiplied);
                frame.setDevicePixelRatio(2);
                frame.fill(QColor(0x80, 0x80, 0x80));
                QPainter painter(&frame);
                view.paintFrame(painter, view.elapsed());
                painter.end();
                frame.save(folder + QStringLiteral("/celebration-%1-%2-%3ms.png")
                                        .arg(badge.days)
                                        .arg(AppLanguages::rawValue(language))
                                        .arg(ms));
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QStringList arguments = QCoreApplication::arguments();
    // indexOf gives -1 when the flag is absent.
    const qsizetype picturesAt = arguments.indexOf(QStringLiteral("--pictures"));

    TenYearDatabase tenYears;
    Database& db = tenYears.database();
    ManualClock& clock = tenYears.clock();
    QTemporaryDir home;
    RandomSource random(7);
    const BuildInfo build{QStringLiteral("app.restbeacon.Restbeacon"), QStringLiteral("1.0")};
    Probe probe(build, home.filePath(QStringLiteral("probe.log")), &clock);
    SilentPlatform platform;
    BreakOverlayManager overlay(probe, &platform.sessionEvents);
    AppState state(platform.dependencies(clock, random, build, db, overlay, probe));
    // The state is started before any view or copy reads it.
    state.start();
    L::lang = AppLanguage::en;

    const qsizetype storeAt = arguments.indexOf(QStringLiteral("--store"));
    // The flag needs a folder after it, or it is ignored. It is checked before --pictures, and
    // both end the program before any benchmark.
    if (storeAt >= 0 && storeAt + 1 < arguments.size()) {
        const auto copy = db.backupDatabase();
        const QString folder = arguments.at(storeAt + 1) + QStringLiteral("/.rest-beacon");
        QDir().mkpath(folder);
        // QFile::copy will not overwrite an existing file, so any old copy is removed first; the
        // exit code is 1 if the backup or the copy fails.
        QFile::remove(folder + QStringLiteral("/data.db"));
        return copy && QFile::copy(copy.value(), folder + QStringLiteral("/data.db")) ? 0 : 1;
    }
    if (picturesAt >= 0 && picturesAt + 1 < arguments.size()) {
        writePictures(arguments.at(picturesAt + 1), state, db, clock, random);
        return 0;
    }

    PaintWatcher watcher;
    // One watcher serves every measurement below; only its target changes.
    app.installEventFilter(&watcher);

    // Opening the window to the first paint of its last box.
    std::unique_ptr<StatsWindowView> window;
    BenchFigures::print("stats.window_open_10y",
                        BenchFigures::medianMs(
                            [&] {
                                window = std::make_unique<StatsWindowView>(state, db);
                                // The heatmap section is watched before show(), so its first paint
                                // cannot pass unnoticed.
                                watcher.watch(window->statsTab()->heatmapSection());
                                window->resize(window->openingSize(2000));
                                window->show();
                                waitForPaint(watcher);
                            },
                            [&] { window.reset(); }, kRuns, true),
                        "ms");

    // A check-in while the window is open: the store and the state change first, then the
    // window refreshes and paints.
    BenchFigures::print("stats.refresh_open_10y",
                        BenchFigures::medianMs(
                            [&] {
                                // The timed part only turns the event loop and waits for the
                                // repaint set off by the preparation below.
                                QCoreApplication::processEvents();
                                waitForPaint(watcher);
                            },
                            [&] {
                                // The preparation first flushes events left from the previous run,
                                // then watches again, adds a record to the store and refreshes the
                                // state, so only the window's reaction is timed.
                                QCoreApplication::processEvents();
                                watcher.watch(window->statsTab()->heatmapSection());
                                db.addRecord();
                                state.refreshStats();
                            },
                            kRuns, true),
                        "ms");
    // The window lives until here because the refresh measurement needs it open.
    window.reset();

    const QString today = Database::dayKey(clock.now());
    BenchFigures::print(
        "share.render_card",
        BenchFigures::medianMs([&] { ShareCardPainter::render(ShareCardData::fromState(state, today)); }, {},
                               kRuns, true),
        "ms");

    SystemDialogs dialogs;
    const ShareCardData todayCard = ShareCardData::fromState(state, today);
    SharePreviewView preview(state, db, clock, dialogs, todayCard, ShareCardPainter::render(todayCard), {});
    // With no preparation, every run calls step(-1) on the same preview.
    BenchFigures::print("share.day_step_10y",
                        BenchFigures::medianMs([&] { preview.step(-1); }, {}, kRuns, true), "ms");

    BadgeCelebrationView celebrationView(Badge{100, QStringLiteral("💯"), true}, clock, random, [] {});
    clock.advance(700ms); // both bursts in the air
    QImage frame(QSize(BadgeCelebrationView::kWidth, BadgeCelebrationView::kHeight) * 2,
                 QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    BenchFigures::print("celebration.frame_2x",
                        BenchFigures::medianMs(
                            [&] {
                                QPainter painter(&frame);
                                celebrationView.paintFrame(painter, celebrationView.elapsed());
                            },
                            [&] {
                                // Each preparation clears the frame and moves 16 ms on, so the 60
                                // runs paint successive moments from 700 ms onward; the painter in
                                // the timed part ends when it goes out of scope.
                                frame.fill(Qt::transparent);
                                clock.advance(16ms);
                            },
                            60, true),
                        "ms");
    return 0;
}
