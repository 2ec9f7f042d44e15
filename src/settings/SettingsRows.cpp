/*
 * Static builders shared by the settings pages: dimmed labels that keep their colour through look
 * changes, rows, buttons built on SymbolButton with a tint function, the scroll view that holds a
 * page, and combo box helpers that work by stored value. Each option list pairs a translated label
 * with the raw value kept in the settings, which setOptions compares and select looks up. Two
 * helpers turn a time picker's "HH:mm" text into a moment on a given day and back.
 */
#include "settings/SettingsRows.h"

#include "model/AppAppearance.h"
#include "model/AppLanguage.h"
#include "model/BreakDisplayTarget.h"
#include "model/BreakPosition.h"
#include "model/QuietHourPeriod.h"
#include "settings/SettingsRow.h"
#include "settings/SettingsScrollArea.h"
#include "settings/SwitchButton.h"
#include "settings/SymbolButton.h"
#include "widgets/Fonts.h"
#include "widgets/HandCursor.h"
#include "widgets/LookWatcher.h"
#include "widgets/Palette.h"
#include "widgets/Symbol.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTimeZone>
#include <QToolButton>
#include <QVBoxLayout>

QLabel* SettingsRows::sectionHeader(QWidget* parent)
{
    auto* label = secondaryLabel(Fonts::system(11, QFont::DemiBold), parent);
    label->setContentsMargins(10, 0, 0, 0);
    return label;
}

QWidget* SettingsRows::section(QLabel* header, QWidget* card, bool first, QWidget* parent)
{
    auto* section = new QWidget(parent);
    auto* layout = new QVBoxLayout(section);
    // Only sections after the first get 8 pixels above, on top of the page layout's spacing of 12.
    layout->setContentsMargins(0, first ? 0 : 8, 0, 0);
    // The page's 12 between header and card, less 4.
    layout->setSpacing(8);
    layout->addWidget(header);
    layout->addWidget(card);
    return section;
}

SettingsRow* SettingsRows::pickerRow(const QString& symbol, NamedColor color, QWidget* picker)
{
    auto* row = new SettingsRow(symbol, color);
    row->addTrailing(picker);
    return row;
}

SettingsRow* SettingsRows::toggleRow(const QString& symbol, NamedColor color)
{
    auto* row = new SettingsRow(symbol, color);
    // The switch is parented to the row and handed to setSwitch, which also gives it the label as
    // its accessible name.
    row->setSwitch(new SwitchButton(row, NamedColor::green));
    return row;
}

QToolButton* SettingsRows::symbolButton(const QString& symbol, int size, NamedColor color, QWidget* parent)
{
    auto* button = new SymbolButton(
        [symbol, size, color](QToolButton* tinted) {
            tinted->setIcon(QIcon(Symbol::pixmap(symbol, size, Palette::current().color(color), 2.0)));
        },
        parent);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setIconSize(QSize(size, size));
    HandCursor::apply(button);
    return button;
}

QToolButton* SettingsRows::deleteButton(QWidget* parent)
{
    auto* button = new SymbolButton(
        [](QToolButton* tinted) {
            // The cross drawn on its own grey circle; one picture for every list row.
            const Palette palette = Palette::current();
            // One icon for each look, shared by every delete button: index 1 for a dark palette, 0
            // for a light one, each built on first use.
            static QIcon cached[2];
            QIcon& icon = cached[palette.isDark() ? 1 : 0];
            if (icon.isNull()) {
                const qreal ratio = 2.0;
                // An 18 × 18 point circle at ratio 2 is a 36 × 36 pixel picture; the 8-point cross
                // at (5, 5) is centred, since (18 − 8) / 2 = 5.
                QPixmap circle(QSize(18, 18) * ratio);
                circle.fill(Qt::transparent);
                circle.setDevicePixelRatio(ratio);
                QPainter painter(&circle);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(Qt::NoPen);
                painter.setBrush(palette.primary(0.1));
                painter.drawEllipse(QRectF(0, 0, 18, 18));
                painter.drawPixmap(QPointF(5, 5),
                                   Symbol::pixmap(QStringLiteral("xmark"), 8, palette.primary(0.45), ratio));
                painter.end();
                icon = QIcon(circle);
            }
            tinted->setIcon(icon);
        },
        parent);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setFixedSize(22, 22);
    button->setIconSize(QSize(18, 18));
    HandCursor::apply(button);
    return button;
}

QToolButton* SettingsRows::linkButton(QWidget* parent)
{
    auto* button = new SymbolButton(
        [](QToolButton* tinted) {
            // Blue while it can be used; disabled it takes the toolkit's dimmed text.
            QPalette colours = tinted->palette();
            const QColor blue = Palette::current().color(NamedColor::blue);
            // Only the Active and Inactive groups get blue; the Disabled group keeps the palette's
            // own colour.
            colours.setColor(QPalette::Active, QPalette::ButtonText, blue);
            colours.setColor(QPalette::Inactive, QPalette::ButtonText, blue);
            tinted->setPalette(colours);
        },
        parent);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setFont(Fonts::system(11));
    HandCursor::apply(button);
    return button;
}

QLabel* SettingsRows::secondaryLabel(const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    // Drawn in the placeholder role (a page that tints the label gives it another), with our
    // own dimmed text in it, taken again whenever the look changes: a desktop theme may
    // leave the toolkit's placeholder colour unset, dark on a dark page.
    label->setForegroundRole(QPalette::PlaceholderText);
    const auto tint = [label] {
        QPalette colours = label->palette();
        colours.setColor(QPalette::PlaceholderText, Palette::current().secondary());
        label->setPalette(colours);
    };
    tint();
    // The tint runs now and again on every look change.
    LookWatcher::follow(label, tint);
    return label;
}

QLabel* SettingsRows::caption(QWidget* parent)
{
    auto* label = secondaryLabel(Fonts::system(11), parent);
    label->setWordWrap(true);
    return label;
}

QVBoxLayout* SettingsRows::scrollingPage(QWidget* page, int padding)
{
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new SettingsScrollArea(page);
    // SettingsView finds the content by the name "pageContent" to watch its layout changes;
    // renaming it stops the window fitting its height to the page.
    scroll->setObjectName(QStringLiteral("pageScroll"));
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("pageContent"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(12);
    scroll->setContent(content);
    outer->addWidget(scroll);
    return layout;
}

void SettingsRows::setOptions(QComboBox* picker, const QList<Option>& options)
{
    // The values count as the same only with the same count and the same stored data in the same
    // order; the labels may differ.
    bool sameValues = picker->count() == options.size();
    for (int i = 0; sameValues && i < options.size(); ++i)
        sameValues = picker->itemData(i) == options.at(i).second;
    if (sameValues) {
        // Only the texts change, so the current index and an open popup survive a language switch.
        for (int i = 0; i < options.size(); ++i)
            picker->setItemText(i, options.at(i).first);
        return;
    }
    // Any other difference rebuilds the list; clearing drops the selection, so the caller has to
    // select again.
    picker->clear();
    for (const Option& option : options)
        picker->addItem(option.first, option.second);
}

void SettingsRows::select(QComboBox* picker, const QVariant& value)
{
    // findData gives -1 for an absent value, and index -1 shows no entry.
    picker->setCurrentIndex(picker->findData(value));
}

QList<SettingsRows::Option> SettingsRows::languageOptions()
{
    QList<Option> options;
    // The label is the language's display name and the data is its raw value, which setOptions and
    // select compare.
    for (AppLanguage language : AppLanguages::allCases())
        options.append({AppLanguages::displayName(language), AppLanguages::rawValue(language)});
    return options;
}

QList<SettingsRows::Option> SettingsRows::appearanceOptions()
{
    QList<Option> options;
    for (AppAppearance appearance : AppAppearances::allCases())
        options.append({AppAppearances::label(appearance), AppAppearances::rawValue(appearance)});
    return options;
}

QList<SettingsRows::Option> SettingsRows::breakPositionOptions()
{
    QList<Option> options;
    for (BreakPosition position : BreakPositions::allCases())
        options.append({BreakPositions::label(position), BreakPositions::rawValue(position)});
    return options;
}

QList<SettingsRows::Option> SettingsRows::displayTargetOptions()
{
    QList<Option> options;
    for (BreakDisplayTarget target : BreakDisplayTargets::allCases())
        options.append({BreakDisplayTargets::label(target), BreakDisplayTargets::rawValue(target)});
    return options;
}

QDateTime SettingsRows::dateFromHHmm(const QString& text, const QDateTime& now)
{
    // Only bare numbers count: " 9:05" is no "HH:mm".
    const std::optional<qint64> total = QuietHourPeriod::minuteOfDay(text);
    // Text with no minute total leaves the moment unchanged.
    if (!total)
        return now;
    // Hours and minutes past their range roll over into the next day (or back), as the
    // calendar does with such components; counted on the wall clock, not in elapsed time.
    const qint64 days = *total >= 0 ? *total / 1440 : -((-*total + 1439) / 1440);
    const qint64 minutes = *total - days * 1440;
    // Built from a date and a wall-clock time in now's time zone; when that gives no valid moment,
    // now comes back instead.
    const QDateTime result(now.date().addDays(days), QTime(int(minutes / 60), int(minutes % 60)),
                           now.timeZone());
    return result.isValid() ? result : now;
}

QString SettingsRows::hhmmFromDate(const QDateTime& date)
{
    const QTime time = date.time();
    // Two zero-padded digits each, so 9:05 becomes "09:05"; seconds are dropped.
    return QStringLiteral("%1:%2")
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}
