/*
 * Builds the in-app user guide as a vertically scrolling page whose content widget is thrown away
 * and made again at construction and whenever the look watcher fires. rebuild stacks the sections
 * in order, each one produced by a small builder that returns a new unparented widget, which the
 * page's layout then adopts. Colors come from Palette::current() and wording from L::pick at build
 * time, so a rebuild is how the page picks up a new palette or language. The finished page is
 * installed with setWidget, which discards the previous page, and the scroll offset is carried
 * across the swap.
 */
#include "guide/HelpView.h"

#include "guide/AppIconImage.h"
#include "model/Badge.h"
#include "model/L.h"
#include "widgets/Fonts.h"
#include "widgets/Labels.h"
#include "widgets/LookWatcher.h"
#include "widgets/Palette.h"
#include "widgets/Symbol.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Formats a color as a style sheet rgba() value. The alpha is QColor's 0–255 integer, which Qt
// style sheets accept in that position.
QString rgba(const QColor& color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// The muted body color, primary(0.55). It is looked up on each call, so every rebuild follows
// whichever palette is current at that moment.
QColor secondary()
{
    return Palette::current().primary(0.55);
}

// The accent color for one NamedColor, taken from the current palette. It is used for icons, discs
// and bullets.
QColor named(NamedColor color)
{
    return Palette::current().color(color);
}

// A wrapping paragraph at the leading edge.
QLabel* paragraph(const QString& text, int size, QFont::Weight weight, const QColor& color)
{
    QLabel* label = Labels::text(text, size, weight, color);
    // Top alignment keeps the first line at the top of the row when the label is given more height
    // than its wrapped text needs.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    // Any width the column gives, and the height that width needs: the scroll area sizes
    // the page by it, so no gap opens between rows.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    return label;
}

// A one-pixel horizontal rule drawn as a styled background rather than a frame line, tinted with
// primary(0.12). Its width comes from the stack it is added to.
QWidget* divider()
{
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(rgba(Palette::current().primary(0.12))));
    return line;
}

// The fixed size x size makes the layout reserve exactly the symbol's square, so it is never
// stretched or centred inside a larger cell.
QLabel* symbol(const QString& name, int size, const QColor& color)
{
    auto* label = new QLabel;
    label->setPixmap(Symbol::pixmap(name, size, color, 2.0));
    label->setFixedSize(size, size);
    return label;
}

// The step number on a tinted disc.
QLabel* disc(const QString& number, const QColor& color)
{
    // The disc is drawn at 56 x 56 device pixels and later given a pixel ratio of 2.0, so it shows
    // as 28 x 28 logical pixels, matching the label's fixed size. The three numbers must change
    // together, or the disc is scaled or clipped.
    QPixmap pixmap(56, 56);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The disc is the step color at 15% opacity; the digit drawn over it uses the full color.
        painter.setBrush(Palette::withOpacity(color, 0.15));
        painter.drawEllipse(QRectF(0, 0, 56, 56));
        painter.setPen(color);
        // The font size is measured on the 56-pixel canvas, so, like the disc, the digit appears
        // at half that size on screen.
        painter.setFont(Fonts::system(26, QFont::Bold));
        painter.drawText(QRectF(0, 0, 56, 56), Qt::AlignCenter, number);
    }
    pixmap.setDevicePixelRatio(2.0);
    auto* label = new QLabel;
    label->setPixmap(pixmap);
    label->setFixedSize(28, 28);
    return label;
}

} // namespace

HelpView::HelpView(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("helpGuide"));
    // A resizable widget with no horizontal bar forces the page to the viewport's width. That is
    // what lets every paragraph wrap instead of widening the page.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    // Opens at 600 x 650, larger than the 560 x 500 floor set just above, so the user can still
    // shrink it.
    resize(kOpeningWidth, kOpeningHeight);
    // Every appearance change rebuilds the whole page; the direct call that follows builds the
    // first one.
    LookWatcher::follow(this, [this] { rebuild(); });
    rebuild();
}

void HelpView::rebuild()
{
    // The title is set anew on every rebuild, so it follows the current language along with the
    // page.
    setWindowTitle(L::pick(QStringLiteral("帮助"), QStringLiteral("Help")));
    const QColor callout = secondary();
    // Created without a parent. setWidget at the end takes ownership; until then every section is
    // owned through this page's layout.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("helpPage"));
    auto* stack = new QVBoxLayout(page);
    stack->setContentsMargins(32, 32, 32, 32);
    stack->setSpacing(24);
    const auto add = [stack](QWidget* widget) { stack->addWidget(widget); };
    // The source literals are char arrays holding UTF-8, so both languages are converted with
    // fromUtf8 before L::pick chooses one; a Latin-1 conversion would garble the Chinese text.
    const auto pick = [](const char* zh, const char* en) {
        return L::pick(QString::fromUtf8(zh), QString::fromUtf8(en));
    };

    add(header());
    add(divider());

    add(sectionTitle(pick("核心工作流程", "Core Workflow"), QStringLiteral("arrow.triangle.2.circlepath"),
                     NamedColor::green));
    auto* steps = new QWidget;
    auto* stepStack = new QVBoxLayout(steps);
    stepStack->setContentsMargins(0, 0, 0, 0);
    stepStack->setSpacing(12);
    stepStack->addWidget(
        flowStep(QStringLiteral("1"), pick("工作计时", "Work Timer"),
                 pick("启动后自动开始工作倒计时（默认 60 分钟），托盘图标显示为行走人物。",
                      "Automatically starts a work countdown (default 60 min). The tray icon shows a "
                      "walking figure."),
                 NamedColor::green));
    stepStack->addWidget(
        flowStep(QStringLiteral("2"), pick("休息提醒", "Break Reminder"),
                 pick("倒计时结束后弹出提醒，可设置是否需要手动确认。",
                      "A reminder pops up when the countdown ends. You can configure whether manual "
                      "confirmation is needed."),
                 NamedColor::orange));
    stepStack->addWidget(
        flowStep(QStringLiteral("3"), pick("强制休息", "Forced Break"),
                 pick("进入休息倒计时（默认 2 分钟），弹出休息窗口。如果检测到你仍在操作，倒计时会暂停，"
                      "直到你真正离开。",
                      "Enters a break countdown (default 2 min) with a break window. If activity is "
                      "detected, the countdown pauses until you actually leave."),
                 NamedColor::blue));
    stepStack->addWidget(flowStep(QStringLiteral("4"), pick("继续工作", "Resume Work"),
                                  pick("休息结束后确认回来，自动开始下一轮工作计时。",
                                       "After confirming you're back from break, the next work timer starts "
                                       "automatically."),
                                  NamedColor::purple));
    add(steps);
    add(divider());

    add(sectionTitle(pick("功能说明", "Features"), QStringLiteral("slider.horizontal.3"), NamedColor::blue));
    auto* features = new QWidget;
    auto* featureStack = new QVBoxLayout(features);
    featureStack->setContentsMargins(0, 0, 0, 0);
    featureStack->setSpacing(10);
    // The feature rows are kept as raw string literals so each row reads as one record. They
    // become QStrings only inside the loop below.
    struct Feature {
        const char* icon;
        const char* zhTitle;
        const char* enTitle;
        const char* zhText;
        const char* enText;
    };
    const Feature featureList[] = {
        {"deskclock.fill", "工作时长", "Work Duration", "每轮工作的倒计时时间，范围 1-120 分钟。",
         "Work countdown duration per round, range 1-120 minutes."},
        {"cup.and.saucer.fill", "休息时长", "Break Duration", "每次休息的倒计时时间，范围 20 秒至 15 分钟。",
         "Break countdown duration, range 20 seconds to 15 minutes."},
        {"target", "每日目标", "Daily Goal", "每天需要完成的休息次数，范围 1-20 次。达标后连续天数 +1。",
         "Daily required break count, range 1-20. Meeting the goal adds to your streak."},
        {"rectangle.inset.filled", "休息窗口位置", "Break Window Position",
         "可选右上角、左上角、屏幕中央（悬浮）或全屏强制。",
         "Options: top-right, top-left, center (floating), or fullscreen (forced)."},
        {"hand.raised.fill", "休息确认", "Break Confirmation",
         "开启后，工作结束需手动确认才进入休息；关闭则自动进入休息倒计时。",
         "When enabled, you must confirm before entering break. When disabled, break starts automatically."},
        {"speaker.wave.2.fill", "提醒声音", "Reminder Sound", "工作结束时播放提示音，可设置连续播放次数。",
         "Plays a sound when work time ends; set how many times it repeats."},
        {"ear.fill", "操作检测提示音", "Activity Detection Sound",
         "休息期间检测到操作时播放提示音，提醒你停下来。",
         "Plays a sound when activity is detected during break, reminding you to stop."},
        {"arrow.counterclockwise", "重置", "Reset", "重新开始当前工作计时。",
         "Restart the current work timer."},
        {"pause.fill", "暂停 / 继续", "Pause / Resume", "暂停当前倒计时，恢复后从暂停处继续。",
         "Pause the current countdown and resume from where you left off."},
        // Reset Data sits on the General page and asks once.
        {"trash", "重置数据", "Reset Data", "在设置 > 通用中可清除所有打卡记录（需确认一次）。",
         "Clear all check-in records in Settings > General (asks for confirmation once)."},
    };
    // One featureItem is made per table row, in table order. Icon names are plain ASCII, so
    // fromLatin1 is enough for them, while titles and texts go through the UTF-8 pick.
    for (const Feature& feature : featureList)
        featureStack->addWidget(featureItem(QString::fromLatin1(feature.icon),
                                            pick(feature.zhTitle, feature.enTitle),
                                            pick(feature.zhText, feature.enText)));
    add(features);
    add(divider());

    add(sectionTitle(pick("休息窗口", "Break Window"), QStringLiteral("macwindow"), NamedColor::orange));
    auto* window = new QWidget;
    auto* windowStack = new QVBoxLayout(window);
    windowStack->setContentsMargins(0, 0, 0, 0);
    windowStack->setSpacing(8);
    windowStack->addWidget(
        paragraph(pick("休息期间会弹出一个提示窗口，显示倒计时和随机提醒语。",
                       "A window pops up during breaks showing the countdown and a random reminder."),
                  12, QFont::Normal, callout));
    // md renders the doubled asterisks as bold, so each note opens with a bold lead-in followed by
    // plain text.
    windowStack->addWidget(
        md(pick("**操作检测**：如果你在休息期间继续使用电脑（空闲时间 < 3 秒），倒计时会自动暂停，"
                "确保你真正休息了足够时间。",
                "**Activity Detection**: If you continue using the computer during break (idle < 3 "
                "sec), the countdown pauses to ensure you truly rest.")));
    windowStack->addWidget(
        md(pick("**跳过本次**：提醒弹出时点「这次先不休息」即可直接回到工作，该次会计入跳过次数。",
                "**Skip This Break**: Tap \"Skip this break\" on the reminder to go straight back to "
                "work — it still counts toward your skip tally.")));
    windowStack->addWidget(
        md(pick("**强制跳过**：连续快速点击休息窗口 3 次可以强制关闭（紧急情况使用）。",
                "**Force Skip**: Click the skip button 3 times quickly to force-close the break "
                "window (for emergencies).")));
    add(window);
    add(divider());

    add(sectionTitle(pick("徽章激励体系", "Badge System"), QStringLiteral("medal.fill"), NamedColor::yellow));
    add(paragraph(
        pick("通过连续达标或累计打卡解锁徽章。徽章只有获得后才会显示，保持神秘感！以下是完整的徽章列表：",
             "Unlock badges by consecutive streaks or cumulative check-ins. Badges are hidden until earned! "
             "Here's the complete list:"),
        12, QFont::Normal, callout));
    add(paragraph(pick("连续打卡徽章", "Streak Badges"), 12, QFont::Bold, callout));
    // false selects the streak badge list; the later call with true selects the cumulative list.
    add(badgeGrid(false));
    QLabel* cumulative = paragraph(pick("累计打卡徽章", "Cumulative Badges"), 12, QFont::Bold, callout);
    // The 8-pixel top margin adds to the stack's 24-pixel spacing, setting the second badge
    // heading further from the streak grid above it.
    cumulative->setContentsMargins(0, 8, 0, 0);
    add(cumulative);
    add(badgeGrid(true));
    add(divider());

    add(sectionTitle(pick("使用建议", "Tips"), QStringLiteral("lightbulb.fill"), NamedColor::green));
    auto* tips = new QWidget;
    auto* tipStack = new QVBoxLayout(tips);
    tipStack->setContentsMargins(0, 0, 0, 0);
    tipStack->setSpacing(8);
    tipStack->addWidget(tipItem(pick("推荐工作 45-60 分钟，休息 2-5 分钟，符合番茄工作法理念。",
                                     "Work 45-60 min, rest 2-5 min — aligns with the Pomodoro technique.")));
    tipStack->addWidget(tipItem(pick("每日目标建议设为 6-8 次，对应 6-8 小时工作时间。",
                                     "Set daily goal to 6-8 times, matching 6-8 hours of work.")));
    tipStack->addWidget(
        tipItem(pick("休息时离开座位走动、远眺窗外、做简单拉伸效果最佳。",
                     "During breaks, walk around, look out the window, or do simple stretches.")));
    tipStack->addWidget(tipItem(pick("连续达标的关键是坚持——即使忙碌的日子也尝试完成最低目标。",
                                     "Consistency is key — try to meet the goal even on busy days.")));
    tipStack->addWidget(
        tipItem(pick("使用全屏强制模式可以最大程度确保你去休息。",
                     "Use fullscreen forced mode to maximize your chance of actually resting.")));
    add(tips);
    add(divider());

    add(sectionTitle(pick("检查更新", "Check for Updates"), QStringLiteral("arrow.down.circle.fill"),
                     NamedColor::purple));
    QLabel* updates =
        paragraph(pick("Restbeacon 支持通过 GitHub Releases 自动检查更新。在设置 > 关于页面可以手动检查，"
                       "也会在启动时自动检查。发现新版本后会提示下载。",
                       "Restbeacon checks for updates via GitHub Releases. You can manually check in "
                       "Settings > About, or it checks automatically on launch."),
                  12, QFont::Normal, callout);
    updates->setObjectName(QStringLiteral("updateText"));
    add(updates);
    // The final stretch absorbs spare height when the page is shorter than the viewport, so the
    // sections stay packed from the top instead of spreading apart.
    stack->addSpacing(20);
    stack->addStretch();

    // The offset is read before setWidget, because installing the new page discards the old one
    // along with its offset. Restoring it afterwards keeps the reader near the same place through
    // a rebuild.
    const int scrolled = verticalScrollBar()->value();
    setWidget(page);
    verticalScrollBar()->setValue(scrolled);
}

QWidget* HelpView::header()
{
    const Palette palette = Palette::current();
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("helpHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // Without an application icon the titles move to the leading edge.
    const QIcon appIcon = QApplication::windowIcon();
    if (!appIcon.isNull())
        row->addWidget(new AppIconImage(appIcon, 48, 10, header));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    QLabel* title =
        paragraph(L::pick(QStringLiteral("Restbeacon 使用指南"), QStringLiteral("Restbeacon User Guide")), 22,
                  QFont::Bold, palette.primary());
    title->setObjectName(QStringLiteral("helpTitle"));
    titles->addWidget(title);
    QLabel* subtitle = paragraph(L::pick(QStringLiteral("久坐提醒 · 强制休息 · 习惯养成"),
                                         QStringLiteral("Sit Reminder · Forced Break · Habit Building")),
                                 12, QFont::Normal, secondary());
    subtitle->setObjectName(QStringLiteral("helpSubtitle"));
    titles->addWidget(subtitle);
    // Stretch factor 1 gives the titles all the width left after the icon, so they wrap only when
    // the window is narrow.
    row->addLayout(titles, 1);
    return header;
}

QWidget* HelpView::sectionTitle(const QString& title, const QString& icon, NamedColor color)
{
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("sectionTitle"));
    auto* row = new QHBoxLayout(section);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // A 14-pixel symbol in the section's accent color, followed by a title with stretch 1 that
    // takes the rest of the row.
    row->addWidget(symbol(icon, 14, named(color)));
    row->addWidget(paragraph(title, 13, QFont::DemiBold, Palette::current().primary()), 1);
    return section;
}

QWidget* HelpView::flowStep(const QString& number, const QString& title, const QString& description,
                            NamedColor color)
{
    auto* step = new QWidget;
    auto* row = new QHBoxLayout(step);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // Top alignment keeps the disc beside the step's title when the description wraps to several
    // lines, instead of centring it on the whole text block.
    row->addWidget(disc(number, named(color)), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(paragraph(title, 12, QFont::Bold, Palette::current().primary()));
    texts->addWidget(paragraph(description, 12, QFont::Normal, secondary()));
    row->addLayout(texts, 1);
    return step;
}

QWidget* HelpView::featureItem(const QString& icon, const QString& title, const QString& description)
{
    auto* item = new QWidget;
    item->setObjectName(QStringLiteral("featureItem"));
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // The icon sits in a 20-pixel-wide holder, so every feature title starts at the same x
    // whatever the symbol's shape. The 2-pixel top margin and the trailing stretch pin the icon
    // beside the title's first line.
    auto* holder = new QWidget;
    holder->setFixedWidth(20);
    auto* holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(0, 2, 0, 0);
    holderColumn->addWidget(symbol(icon, 12, named(NamedColor::green)), 0, Qt::AlignHCenter);
    holderColumn->addStretch();
    row->addWidget(holder, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(paragraph(title, 12, QFont::Bold, Palette::current().primary()));
    texts->addWidget(paragraph(description, 12, QFont::Normal, secondary()));
    row->addLayout(texts, 1);
    return item;
}

QWidget* HelpView::tipItem(const QString& tip)
{
    auto* item = new QWidget;
    item->setObjectName(QStringLiteral("tipItem"));
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The bullet is aligned to the top so it stays on the first line of a tip that wraps.
    row->addWidget(Labels::text(QStringLiteral("•"), 13, QFont::Normal, named(NamedColor::green)), 0,
                   Qt::AlignTop);
    row->addWidget(paragraph(tip, 12, QFont::Normal, secondary()), 1);
    return item;
}

QWidget* HelpView::md(const QString& text)
{
    // Shares paragraph's wrapping and height-for-width policy; only the text format and the
    // interaction settings differ.
    QLabel* label = paragraph(text, 12, QFont::Normal, secondary());
    label->setObjectName(QStringLiteral("leadIn"));
    // Our own fixed texts; nothing in them is a link, and nothing is followed.
    label->setTextFormat(Qt::MarkdownText);
    label->setOpenExternalLinks(false);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

QWidget* HelpView::badgeGrid(bool cumulative)
{
    const Palette palette = Palette::current();
    auto* grid = new QWidget;
    grid->setObjectName(cumulative ? QStringLiteral("cumulativeGrid") : QStringLiteral("streakGrid"));
    auto* cells = new QGridLayout(grid);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setVerticalSpacing(8);
    // Equal stretch on both columns splits the width evenly, so the two cards in a row have the
    // same width.
    cells->setColumnStretch(0, 1);
    cells->setColumnStretch(1, 1);
    // The list is chosen only by the cumulative flag, while each card's wording below is picked by
    // that badge's own isTotal.
    const QList<Badge>& badges = cumulative ? allTotalBadges() : allBadges();
    for (int i = 0; i < badges.size(); ++i) {
        const Badge& badge = badges.at(i);
        // The badge's day count, cast to int, is the key passed to the L name and description
        // lookups.
        const int days = static_cast<int>(badge.days);
        auto* card = new QFrame(grid);
        card->setObjectName(QStringLiteral("badgeCard"));
        // The #badgeCard selector limits the rule to the card itself. A bare QFrame rule would
        // also reach the QLabels inside, since QLabel derives from QFrame.
        card->setStyleSheet(QStringLiteral("QFrame#badgeCard { background: %1; border-radius: 8px; }")
                                .arg(rgba(palette.primary(0.06))));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(10, 10, 10, 10);
        row->setSpacing(10);
        QLabel* icon = Labels::emoji(badge.icon, 24, card);
        // A fixed 36-pixel emoji column makes the text of every card start at the same offset.
        icon->setFixedWidth(36);
        row->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel* name = paragraph(badge.isTotal ? L::totalBadgeName(days) : L::badgeName(days), 13,
                                 QFont::DemiBold, palette.primary());
        name->setObjectName(QStringLiteral("badgeName"));
        texts->addWidget(name);
        texts->addWidget(paragraph(badge.isTotal ? L::totalBadgeDesc(days) : L::badgeDesc(days), 11,
                                   QFont::Normal, palette.primary(0.35)));
        row->addLayout(texts, 1);
        // Badges fill the two columns row by row: index i goes to row i / 2, column i % 2. With
        // five badges, the last one sits alone in row 2, column 0.
        cells->addWidget(card, i / 2, i % 2);
    }
    return grid;
}
