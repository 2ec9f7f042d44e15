#pragma once

#include "widgets/NamedColor.h"

#include <QDateTime>
#include <QFont>
#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

class QComboBox;
class QLabel;
class QToolButton;
class QVBoxLayout;
class QWidget;
class SettingsRow;

// What every settings page is built from: section headers, rows, option lists, the page
// frame and the "HH:mm" conversions of the time pickers.
class SettingsRows final {
public:
    SettingsRows() = delete;

    // One picker option: the text shown and the value stored.
    using Option = std::pair<QString, QVariant>;

    // A section title (text set by the page) in small semibold secondary type.
    static QLabel* sectionHeader(QWidget* parent = nullptr);
    // A header and its card; sections after the first get extra room above.
    static QWidget* section(QLabel* header, QWidget* card, bool first, QWidget* parent = nullptr);

    // A row ending in `picker` (and whatever the caller adds after it).
    static SettingsRow* pickerRow(const QString& symbol, NamedColor color, QWidget* picker);
    // A row ending in a switch tinted green.
    static SettingsRow* toggleRow(const QString& symbol, NamedColor color);

    // A flat button showing a tinted symbol, with the pointing hand.
    static QToolButton* symbolButton(const QString& symbol, int size, NamedColor color,
                                     QWidget* parent = nullptr);
    // The small cross on a grey circle that removes an entry from a list.
    static QToolButton* deleteButton(QWidget* parent = nullptr);
    // A flat text button ("Preview") in small blue type, with the pointing hand.
    static QToolButton* linkButton(QWidget* parent = nullptr);
    // A plain-text label in the secondary text colour.
    static QLabel* secondaryLabel(const QFont& font, QWidget* parent = nullptr);
    // A plain-text wrapping caption (hints under a row).
    static QLabel* caption(QWidget* parent = nullptr);

    // Builds the page's scroll view and returns the layout its sections go into, padded
    // `padding` on every side and spaced 12.
    static QVBoxLayout* scrollingPage(QWidget* page, int padding = 16);

    // Fills `picker` with `options`, or only renames the entries when they are the same
    // values (a language change keeps an open list and the selection).
    static void setOptions(QComboBox* picker, const QList<Option>& options);
    // Selects the entry holding `value`; none when no entry does (the stored value stays).
    static void select(QComboBox* picker, const QVariant& value);

    // The option lists of the enumeration pickers, labelled in the interface language.
    static QList<Option> languageOptions();
    static QList<Option> appearanceOptions();
    static QList<Option> breakPositionOptions();
    static QList<Option> displayTargetOptions();

    // Today (of `now`) at the hour and minute read from "HH:mm": the pieces between ":"
    // that are whole numbers (digits with an optional sign, no blanks), which must be
    // exactly two; the numbers go to the calendar as they are ("25:70" is 02:10 the next
    // day). Anything else gives `now`.
    static QDateTime dateFromHHmm(const QString& text, const QDateTime& now);
    static QString hhmmFromDate(const QDateTime& date);
};
