// The user guide: its language, every badge in two columns, the Markdown lead-ins, the
// corrected Reset Data card, a page that only ever scrolls vertically and keeps its place
// when built anew, and the rounded icon.
#include "guide/HelpView.h"
#include "model/Badge.h"
#include "model/L.h"
#include "widgets/LookWatcher.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QProcess>
#include <QScrollBar>
#include <QTest>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>

namespace {

// Collects label texts in findChildren order, either from every label or only from those with the
// given object name.
QStringList texts(const HelpView& view, const char* name = nullptr)
{
    QStringList result;
    const QList<QLabel*> labels =
        name ? view.findChildren<QLabel*>(QLatin1String(name)) : view.findChildren<QLabel*>();
    for (const QLabel* label : labels)
        result.append(label->text());
    return result;
}

// Run as a child with a preferred-language environment: prints the guide's title and
// its first badge name.
int probeLanguage(int argc, char** argv)
{
    // Runs in the child process with its own application; AppLanguage::system makes the guide
    // choose its language from the environment's locale.
    QApplication app(argc, argv);
    L::lang = AppLanguage::system;
    HelpView view;
    const QStringList title = texts(view, "helpTitle");
    const QStringList badge = texts(view, "badgeName");
    // value(0) yields an empty string when no label exists, so a missing label shows up as a
    // mismatch in the parent rather than a crash.
    std::printf("%s\n%s\n", qPrintable(title.value(0)), qPrintable(badge.value(0)));
    return 0;
}

} // namespace

class HelpViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void languageBySetting_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("update");
        QTest::newRow("zh")
            << int(AppLanguage::zh) << QStringLiteral("Restbeacon 使用指南")
            << QStringLiteral(
                   "Restbeacon 支持通过 GitHub Releases 自动检查更新。在设置 > 关于页面可以手动检查，"
                   "也会在启动时自动检查。发现新版本后会提示下载。");
        QTest::newRow("en")
            << int(AppLanguage::en) << QStringLiteral("Restbeacon User Guide")
            << QStringLiteral("Restbeacon checks for updates via GitHub Releases. You can manually check "
                              "in Settings > About, or it checks automatically on launch.");
    }
    // Setting the language directly overrides the locale; the window title follows the same choice
    // through L::pick.
    void languageBySetting()
    {
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QString, update);
        L::lang = static_cast<AppLanguage>(language);
        HelpView view;
        QCOMPARE(texts(view, "helpTitle"), QStringList{title});
        QCOMPARE(texts(view, "updateText"), QStringList{update});
        QCOMPARE(view.windowTitle(), L::pick(QStringLiteral("帮助"), QStringLiteral("Help")));
        // The language is reset because L::lang is shared by every later test.
        L::lang = AppLanguage::en;
    }

    void languageByPreferredLanguages_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("badge");
        QTest::newRow("zh-Hans") << "zh_CN"
                                 << "Restbeacon 使用指南"
                                 << "迈出第一步";
        QTest::newRow("en-GB") << "en_GB"
                               << "Restbeacon User Guide"
                               << "First Steps";
        // A locale with no translation, here French, is expected to fall back to English.
        QTest::newRow("fr-FR") << "fr_FR"
                               << "Restbeacon User Guide"
                               << "First Steps";
    }
    void languageByPreferredLanguages()
    {
        QFETCH(QString, locale);
        QFETCH(QString, title);
        QFETCH(QString, badge);
        // The language is read from the process environment, so the test restarts its own binary
        // with a different locale instead of changing the running one.
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // This variable makes main run probeLanguage instead of the tests.
        environment.insert(QStringLiteral("RESTBEACON_HELP_PROBE"), QStringLiteral("1"));
        // LANGUAGE, LC_ALL and LANG are all set so that whichever one decides the locale, it
        // agrees with the row.
        environment.insert(QStringLiteral("LANGUAGE"), locale);
        environment.insert(QStringLiteral("LC_ALL"), locale + QStringLiteral(".UTF-8"));
        environment.insert(QStringLiteral("LANG"), locale + QStringLiteral(".UTF-8"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), title);
        QCOMPARE(lines.value(1), badge);
    }

    void everyBadgeInTwoColumns_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("cards");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // Two columns hold 11 cards in 6 rows and 9 cards in 5 rows, leaving the last row with a
        // single card.
        QTest::newRow("streak") << "streakGrid" << 11 << 6 << "First Steps"
                                << "Annual Legend";
        QTest::newRow("cumulative") << "cumulativeGrid" << 9 << 5 << "First Ten"
                                    << "Five Thousand Legend";
    }
    void everyBadgeInTwoColumns()
    {
        QFETCH(QString, grid);
        QFETCH(int, cards);
        QFETCH(int, rows);
        QFETCH(QString, first);
        QFETCH(QString, last);
        L::lang = AppLanguage::en;
        HelpView view;
        auto* widget = view.findChild<QWidget*>(grid);
        QVERIFY(widget);
        auto* layout = qobject_cast<QGridLayout*>(widget->layout());
        // The layout's item count must equal the number of badge cards, so the grid holds only
        // cards.
        QCOMPARE(layout->count(), cards);
        QCOMPARE(layout->rowCount(), rows);
        QCOMPARE(layout->columnCount(), 2);
        // The last card stands alone in the left column.
        QVERIFY(layout->itemAtPosition(rows - 1, 0));
        // With an odd count, the last row's right cell stays empty.
        QVERIFY(!layout->itemAtPosition(rows - 1, 1));
        const QStringList names = [widget] {
            QStringList list;
            for (const QLabel* label : widget->findChildren<QLabel*>(QStringLiteral("badgeName")))
                list.append(label->text());
            return list;
        }();
        // Names are taken in child order, so first and last check both the number of badges and
        // their order.
        QCOMPARE(names.size(), cards);
        QCOMPARE(names.first(), first);
        QCOMPARE(names.last(), last);
    }

    void leadInsAreBoldWithoutAsterisks()
    {
        L::lang = AppLanguage::en;
        HelpView view;
        const QList<QLabel*> leadIns = view.findChildren<QLabel*>(QStringLiteral("leadIn"));
        // The guide is expected to have exactly three lead-ins.
        QCOMPARE(leadIns.size(), 3);
        for (const QLabel* label : leadIns) {
            QCOMPARE(label->textFormat(), Qt::MarkdownText);
            QTextDocument document;
            // The label text is rendered through the same Markdown parser, so stray asterisks in
            // the plain text would mean the bold markup did not parse.
            document.setMarkdown(label->text());
            const QString shown = document.toPlainText();
            QVERIFY2(!shown.contains(QLatin1Char('*')), qPrintable(shown));
            QTextCursor cursor(&document);
            // charFormat() reports the character just before the cursor, so after one step it is
            // the first character, which must be bold.
            cursor.movePosition(QTextCursor::NextCharacter);
            QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
            cursor.movePosition(QTextCursor::End);
            // The character before the end must not be bold, so the bolding stops after the
            // lead-in.
            QVERIFY(cursor.charFormat().fontWeight() != int(QFont::Bold));
        }
        QTextDocument skip;
        // Index 1 relies on findChildren order placing the skip-break lead-in second.
        skip.setMarkdown(leadIns.at(1)->text());
        QVERIFY(
            skip.toPlainText().startsWith(QStringLiteral("Skip This Break: Tap \"Skip this break\" on the")));
    }

    void resetDataCardNamesTheGeneralPage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("card");
        QTest::newRow("en")
            << int(AppLanguage::en)
            << "Clear all check-in records in Settings > General (asks for confirmation once).";
        QTest::newRow("zh") << int(AppLanguage::zh) << "在设置 > 通用中可清除所有打卡记录（需确认一次）。";
    }
    void resetDataCardNamesTheGeneralPage()
    {
        QFETCH(int, language);
        QFETCH(QString, card);
        L::lang = static_cast<AppLanguage>(language);
        HelpView view;
        // Every label in the guide is searched, so the exact card text must appear somewhere and
        // no label may contain the other wording.
        const QStringList shown = texts(view);
        QVERIFY(shown.contains(card));
        for (const QString& text : shown)
            QVERIFY2(!text.contains(QStringLiteral("triple")) && !text.contains(QStringLiteral("三次")),
                     qPrintable(text));
        L::lang = AppLanguage::en;
    }

    // The program lives in the desktop's tray: the guide never speaks of a menu bar.
    void workTimerStepNamesTheTrayIcon_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("step");
        QTest::newRow("en")
            << int(AppLanguage::en)
            << "Automatically starts a work countdown (default 60 min). The tray icon shows a "
               "walking figure.";
        QTest::newRow("zh") << int(AppLanguage::zh)
                            << "启动后自动开始工作倒计时（默认 60 分钟），托盘图标显示为行走人物。";
    }
    void workTimerStepNamesTheTrayIcon()
    {
        QFETCH(int, language);
        QFETCH(QString, step);
        L::lang = static_cast<AppLanguage>(language);
        HelpView view;
        const QStringList shown = texts(view);
        QVERIFY(shown.contains(step));
        for (const QString& text : shown)
            QVERIFY2(!text.contains(QStringLiteral("menu bar"), Qt::CaseInsensitive) &&
                         !text.contains(QStringLiteral("菜单栏")),
                     qPrintable(text));
        L::lang = AppLanguage::en;
    }

    void scrollsOnlyVertically()
    {
        // Chinese is used for this check at the smallest allowed size.
        L::lang = AppLanguage::zh;
        HelpView view;
        // The minimum and opening sizes are fixed constants, so a layout that pushed them larger
        // would fail here.
        QCOMPARE(view.minimumSize(), QSize(HelpView::kMinimumWidth, HelpView::kMinimumHeight));
        QCOMPARE(view.size(), QSize(HelpView::kOpeningWidth, HelpView::kOpeningHeight));
        view.resize(view.minimumSize());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Horizontal scrolling is switched off, so the content must fit the viewport width on its
        // own.
        QCOMPARE(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(view.widget()->width() <= view.viewport()->width());
        // Checking the minimum size hint as well shows the content could not need more width than
        // the viewport gives it.
        QVERIFY(view.widget()->minimumSizeHint().width() <= view.viewport()->width());
        // At minimum height the content overflows, so a vertical scrollbar with a positive range
        // must exist.
        QVERIFY(view.verticalScrollBar()->maximum() > 0);
        L::lang = AppLanguage::en;
    }

    void headerWithAndWithoutIcon()
    {
        L::lang = AppLanguage::en;
        {
            HelpView view;
            // With no application icon set, the header leaves out the icon widget entirely.
            QVERIFY(!view.findChild<QLabel*>(QStringLiteral("appIcon")));
            QCOMPARE(texts(view, "helpTitle"), QStringList{QStringLiteral("Restbeacon User Guide")});
        }
        // A solid 96×96 green icon makes every sampled pixel either green or clearly not.
        QPixmap green(96, 96);
        green.fill(QColor(0, 200, 0));
        QApplication::setWindowIcon(QIcon(green));
        HelpView view;
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QWidget* icon = view.findChild<QWidget*>(QStringLiteral("appIcon"));
        QVERIFY(icon);
        QCOMPARE(icon->size(), QSize(48, 48));
        // Clipped to its rounded square: full at the middle of each edge, cut at the corners.
        const QRect area(icon->mapTo(&view, QPoint(0, 0)), icon->size());
        const QImage drawn = view.grab().toImage();
        // The loose thresholds accept blended edge pixels, while the background fails the test.
        const auto isGreen = [](QRgb pixel) { return qGreen(pixel) > 150 && qRed(pixel) < 80; };
        QVERIFY(isGreen(drawn.pixel(area.center())));
        QVERIFY(isGreen(drawn.pixel(area.left(), area.center().y())));
        // Corner pixels must not be green because the rounded clip cuts them off.
        QVERIFY(!isGreen(drawn.pixel(area.topLeft())));
        QVERIFY(!isGreen(drawn.pixel(area.bottomLeft())));
        // The window icon is application-wide, so it is cleared to avoid affecting later tests.
        QApplication::setWindowIcon(QIcon());
    }

    void keepsItsPlaceWhenTheLookChanges()
    {
        L::lang = AppLanguage::en;
        HelpView view;
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QScrollBar* bar = view.verticalScrollBar();
        // Scrolling halfway gives a place that is neither the top nor the end, so keeping it is a
        // real check.
        bar->setValue(bar->maximum() / 2);
        const int place = bar->value();
        QVERIFY(place > 0);
        const QWidget* before = view.widget();
        L::lang = AppLanguage::zh;
        LookWatcher::announceLanguageChange();
        // The language change swaps in a new content widget; QTRY waits for that rebuild before
        // the scroll value is compared.
        QTRY_VERIFY(view.widget() != before);
        // The same scrollbar object must still be at the remembered value after the content is
        // replaced.
        QCOMPARE(bar->value(), place);
        L::lang = AppLanguage::en;
    }
};

int main(int argc, char** argv)
{
    // The check runs before any application exists, because probeLanguage builds its own
    // QApplication for the child process.
    if (qEnvironmentVariableIsSet("RESTBEACON_HELP_PROBE"))
        return probeLanguage(argc, argv);
    QApplication app(argc, argv);
    HelpViewTest test;
    // This sets the source path that QTest uses to find test data, which QTEST_MAIN would
    // otherwise set up.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "HelpViewTest.moc"
