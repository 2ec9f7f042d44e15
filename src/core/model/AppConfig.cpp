/*
 * Turns settings into what the interface shows and supplies defaults: shortcutDisplay() joins
 * modifier symbols with keyCodeToString()'s name for the key, defaultReminders() picks the
 * reminder texts by language, and defaultWorkDays() gives the starting set of work days.
 */
#include "core/model/AppConfig.h"

#include <QHash>

#include <iterator>

QString AppConfig::shortcutDisplay() const
{
    // Symbols go in a fixed order whatever order the bits were set in: control, option, shift,
    // command, then the key. With the control and command bits and key code 0 the text is "⌃⌘A".
    QString text;
    if (shortcutModifiers & controlModifier)
        text += QStringLiteral("⌃");
    if (shortcutModifiers & optionModifier)
        text += QStringLiteral("⌥");
    if (shortcutModifiers & shiftModifier)
        text += QStringLiteral("⇧");
    if (shortcutModifiers & commandModifier)
        text += QStringLiteral("⌘");
    return text + keyCodeToString(shortcutKeyCode);
}

QStringList AppConfig::defaultReminders(AppLanguage language)
{
    // Only `zh` gets the Chinese list; the raw setting is compared, not AppLanguages::resolved(),
    // so `system` and `en` both get the English one.
    if (language == AppLanguage::zh)
        return {QStringLiteral("该起来走走了"), QStringLiteral("该喝水了")};
    return {QStringLiteral("Time to stand up and walk"), QStringLiteral("Time to drink water")};
}

QSet<int> AppConfig::defaultWorkDays()
{
    // Built from an array rather than an initializer list: GCC 12 at -O3 takes the
    // inlined list's backing store for a dangling pointer in every record's constructor.
    static constexpr int weekdays[] = {2, 3, 4, 5, 6};
    return QSet<int>(std::begin(weekdays), std::end(weekdays));
}

QString keyCodeToString(quint16 keyCode)
{
    // Built once, on the first call, and reused by every later one.
    static const QHash<quint16, QString> names{
        {0, QStringLiteral("A")},    {1, QStringLiteral("S")},   {2, QStringLiteral("D")},
        {3, QStringLiteral("F")},    {4, QStringLiteral("H")},   {5, QStringLiteral("G")},
        {6, QStringLiteral("Z")},    {7, QStringLiteral("X")},   {8, QStringLiteral("C")},
        {9, QStringLiteral("V")},    {11, QStringLiteral("B")},  {12, QStringLiteral("Q")},
        {13, QStringLiteral("W")},   {14, QStringLiteral("E")},  {15, QStringLiteral("R")},
        {16, QStringLiteral("Y")},   {17, QStringLiteral("T")},  {31, QStringLiteral("O")},
        {32, QStringLiteral("U")},   {34, QStringLiteral("I")},  {35, QStringLiteral("P")},
        {37, QStringLiteral("L")},   {38, QStringLiteral("J")},  {40, QStringLiteral("K")},
        {45, QStringLiteral("N")},   {46, QStringLiteral("M")},  {18, QStringLiteral("1")},
        {19, QStringLiteral("2")},   {20, QStringLiteral("3")},  {21, QStringLiteral("4")},
        {23, QStringLiteral("5")},   {22, QStringLiteral("6")},  {26, QStringLiteral("7")},
        {28, QStringLiteral("8")},   {25, QStringLiteral("9")},  {29, QStringLiteral("0")},
        {24, QStringLiteral("=")},   {27, QStringLiteral("-")},  {36, QStringLiteral("↩")},
        {48, QStringLiteral("⇥")},   {49, QStringLiteral("␣")},  {51, QStringLiteral("⌫")},
        {53, QStringLiteral("⎋")},   {76, QStringLiteral("⌅")},  {122, QStringLiteral("F1")},
        {120, QStringLiteral("F2")}, {99, QStringLiteral("F3")}, {118, QStringLiteral("F4")},
        {96, QStringLiteral("F5")},  {97, QStringLiteral("F6")}, {98, QStringLiteral("F7")},
        {100, QStringLiteral("F8")}, {123, QStringLiteral("←")}, {124, QStringLiteral("→")},
        {125, QStringLiteral("↓")},  {126, QStringLiteral("↑")},
    };
    // A code the table lacks, such as 10, gives "?" rather than an empty name, so
    // shortcutDisplay() always ends in a visible character.
    return names.value(keyCode, QStringLiteral("?"));
}
