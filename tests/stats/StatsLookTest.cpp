#include "../engine/support/EngineWorld.h"
#include "../support/PictureContrast.h"
#include "model/L.h"
#include "stats/BadgeCelebrationView.h"
#include "stats/BadgeWallView.h"
#include "stats/PreviewButton.h"
#include "stats/ShareManager.h"
#include "stats/SharePreviewView.h"
#include "stats/StatsWindowView.h"
#include "widgets/LookWatcher.h"
#include "widgets/Palette.h"
#include "widgets/fake/ScriptedDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <functional>
#include <map>
#include <utility>

using namespace std::chrono_literals;

namespace {

// One open window of the statistics side: where a text of it stands, and a text that
// shows its language.
struct OpenWindow {
    QWidget* window = nullptr;
    std::function<QRect()> textArea;
    std::function<QString()> languageText;
};

} // namespace

// Every window of the statistics side follows a change of appearance or language while
// it is open: its texts keep their contrast and take the new language.
class StatsLookTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        QApplication::setPalette(QPalette());
        L::lang = AppLanguage::en;
    }

    void followsTheLook_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("statistics") << "statistics"
                                    << "成就";
        QTest::newRow("share preview") << "share preview"
                                       << "复制";
        QTest::newRow("celebration") << "celebration"
                                     << "恭喜解锁新徽章！";
    }
    void followsTheLook()
    {
        QFETCH(QString, window);
        QFETCH(QString, chinese);
        EngineWorld world;
        world.insertRecords(QStringLiteral("2026-02-20"), 12);
        AppState& state = world.launch();
        ScriptedDialogs dialogs;
        ShareManager share(state, world.db, world.clock, dialogs);
        std::unique_ptr<StatsWindowView> stats;
        std::unique_ptr<BadgeCelebrationView> celebration;
        QImage celebrationEnglish;
        const Badge badge{1000, QStringLiteral("🎖️"), true};
        OpenWindow open;
        if (window == QLatin1String("statistics")) {
            stats = std::make_unique<StatsWindowView>(state, world.db);
            stats->resize(780, 800);
            stats->setCurrentIndex(1);
            open.window = stats.get();
            // The streak section's faint count ("0/11").
            open.textArea = [&stats] {
                for (QLabel* label : stats->badgeWall()->findChildren<QLabel*>()) {
                    if (label->text() == QLatin1String("0/11"))
                        return QRect(label->mapTo(stats.get(), QPoint(0, 0)), label->size());
                }
                return QRect();
            };
            open.languageText = [&stats] { return stats->windowTitle(); };
        } else if (window == QLatin1String("share preview")) {
            share.showPreview();
            SharePreviewView* preview = share.preview();
            open.window = preview;
            open.textArea = [preview] { return preview->dateLabel()->geometry(); };
            open.languageText = [preview] { return preview->copyButton()->text(); };
        } else {
            celebration = std::make_unique<BadgeCelebrationView>(badge, world.clock, world.random, [] {});
            open.window = celebration.get();
            const QRectF card = BadgeCelebrationView::cardRect();
            // The badge's name.
            open.textArea = [card] {
                return QRect(int(card.left()), int(card.top()) + 228, int(card.width()), 34);
            };
            // The texts are painted in the frame: the first call keeps the English frame, a
            // later one tells whether the frame changed since.
            open.languageText = [&celebration, &celebrationEnglish, chinese] {
                const QImage now = celebration->grab().toImage();
                if (celebrationEnglish.isNull()) {
                    celebrationEnglish = now;
                    return QStringLiteral("English");
                }
                return now != celebrationEnglish ? chinese : QStringLiteral("unchanged");
            };
        }
        open.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(open.window));
        // Past the celebration's entrance, with its texts in place.
        world.advance(1500ms);
        if (celebration)
            celebration->stop();
        QTRY_VERIFY(!open.textArea().isEmpty());
        const double light = PictureContrast::of(open.window->grab().toImage(), open.textArea()).ratio;
        QVERIFY2(light >= 2.5, qPrintable(QString::number(light)));
        const QString english = open.languageText();

        QApplication::setPalette(Palette(true).toolkit());
        // Once the window is drawn dark, its texts stand out from it as before.
        QTRY_VERIFY(PictureContrast::of(open.window->grab().toImage(), open.textArea()).background < 0.1);
        QTRY_VERIFY2(PictureContrast::of(open.window->grab().toImage(), open.textArea()).ratio >= 2.5,
                     qPrintable(QString::number(
                         PictureContrast::of(open.window->grab().toImage(), open.textArea()).ratio)));

        L::lang = AppLanguage::zh;
        LookWatcher::announceLanguageChange();
        QTRY_COMPARE(open.languageText(), chinese);
        QVERIFY(english != chinese);
    }

    void previewPictureTakesTheNewLanguage()
    {
        EngineWorld world;
        AppState& state = world.launch();
        ScriptedDialogs dialogs;
        ShareManager share(state, world.db, world.clock, dialogs);
        share.showPreview();
        SharePreviewView* preview = share.preview();
        const QImage english = preview->cardImage();
        L::lang = AppLanguage::zh;
        LookWatcher::announceLanguageChange();
        QTRY_VERIFY(preview->cardImage() != english);
        QCOMPARE(preview->cardImage().size(), english.size());
        // Still the snapshot of the day it showed.
        QCOMPARE(preview->currentDateString(), QStringLiteral("2026-03-02"));
    }
};

QTEST_MAIN(StatsLookTest)
#include "StatsLookTest.moc"
