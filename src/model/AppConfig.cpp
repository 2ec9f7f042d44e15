/*
 * Formats the quick-confirm shortcut for display and supplies the defaults a fresh record starts
 * from. shortcutDisplay builds the modifier prefix and takes the key's name from keyCodeToString;
 * the command modifier's name comes from commandModifierName, which reads XDG_CURRENT_DESKTOP at
 * each call, so the same record can show differently on different desktops. The default helpers
 * return new containers on each call.
 */
#include "model/AppConfig.h"

#include <QHash>

#include <iterator>

QString AppConfig::shortcutDisplay() const
{
    // The desktop's own words: modifiers in a fixed order, each followed by "+".
    QString text;
    // Each bit is tested on its own, so each prefix appears at most once; with no modifier bits
    // the text is just the key name, e.g. "Return".
    if (shortcutModifiers & controlModifier)
        text += QStringLiteral("Ctrl+");
    if (shortcutModifiers & optionModifier)
        text += QStringLiteral("Alt+");
    if (shortcutModifiers & shiftModifier)
        text += QStringLiteral("Shift+");
    // Example: control plus command on KDE gives "Ctrl+Meta+" followed by the key.
    if (shortcutModifiers & commandModifier)
        text += commandModifierName() + QLatin1Char('+');
    return text + keyCodeToString(shortcutKeyCode);
}

QStringList AppConfig::defaultReminders(AppLanguage language)
{
    // Any other language, system included, gets the English pair; callers resolve system first, as
    // the reminders initialiser does.
    if (language == AppLanguage::zh)
        return {QStringLiteral("该起来走走了"), QStringLiteral("该喝水了")};
    return {QStringLiteral("Time to stand up and walk"), QStringLiteral("Time to drink water")};
}

QSet<int> AppConfig::defaultWorkDays()
{
    // Built from an array rather than an initializer list: GCC 12 at -O3 takes the
    // inlined list's backing store for a dangling pointer in every record's constructor.
    static constexpr int weekdays[] = {2, 3, 4, 5, 6};
    // The array is static but the set is built anew at each call, so each caller owns its copy; in
    // the 1 = Sunday numbering, 2 to 6 are Monday to Friday.
    return QSet<int>(std::begin(weekdays), std::end(weekdays));
}

QString keyCodeToString(quint16 keyCode)
{
    // Every key the shortcut can be recorded with, named as the toolkit names it on this
    // desktop (keypad keys carry "Num+").
    static const QHash<quint16, QString> names{
        {0, QStringLiteral("A")},      {1, QStringLiteral("S")},        {2, QStringLiteral("D")},
        {3, QStringLiteral("F")},      {4, QStringLiteral("H")},        {5, QStringLiteral("G")},
        {6, QStringLiteral("Z")},      {7, QStringLiteral("X")},        {8, QStringLiteral("C")},
        {9, QStringLiteral("V")},      {11, QStringLiteral("B")},       {12, QStringLiteral("Q")},
        {13, QStringLiteral("W")},     {14, QStringLiteral("E")},       {15, QStringLiteral("R")},
        {16, QStringLiteral("Y")},     {17, QStringLiteral("T")},       {18, QStringLiteral("1")},
        {19, QStringLiteral("2")},     {20, QStringLiteral("3")},       {21, QStringLiteral("4")},
        {22, QStringLiteral("6")},     {23, QStringLiteral("5")},       {24, QStringLiteral("=")},
        {25, QStringLiteral("9")},     {26, QStringLiteral("7")},       {27, QStringLiteral("-")},
        {28, QStringLiteral("8")},     {29, QStringLiteral("0")},       {30, QStringLiteral("]")},
        {31, QStringLiteral("O")},     {32, QStringLiteral("U")},       {33, QStringLiteral("[")},
        {34, QStringLiteral("I")},     {35, QStringLiteral("P")},       {36, QStringLiteral("Return")},
        {37, QStringLiteral("L")},     {38, QStringLiteral("J")},       {39, QStringLiteral("'")},
        {40, QStringLiteral("K")},     {41, QStringLiteral(";")},       {42, QStringLiteral("\\")},
        {43, QStringLiteral(",")},     {44, QStringLiteral("/")},       {45, QStringLiteral("N")},
        {46, QStringLiteral("M")},     {47, QStringLiteral(".")},       {48, QStringLiteral("Tab")},
        {49, QStringLiteral("Space")}, {50, QStringLiteral("`")},       {51, QStringLiteral("Backspace")},
        {53, QStringLiteral("Esc")},   {65, QStringLiteral("Num+.")},   {67, QStringLiteral("Num+*")},
        {69, QStringLiteral("Num++")}, {75, QStringLiteral("Num+/")},   {76, QStringLiteral("Num+Enter")},
        {78, QStringLiteral("Num+-")}, {81, QStringLiteral("Num+=")},   {82, QStringLiteral("Num+0")},
        {83, QStringLiteral("Num+1")}, {84, QStringLiteral("Num+2")},   {85, QStringLiteral("Num+3")},
        {86, QStringLiteral("Num+4")}, {87, QStringLiteral("Num+5")},   {88, QStringLiteral("Num+6")},
        {89, QStringLiteral("Num+7")}, {91, QStringLiteral("Num+8")},   {92, QStringLiteral("Num+9")},
        {96, QStringLiteral("F5")},    {97, QStringLiteral("F6")},      {98, QStringLiteral("F7")},
        {99, QStringLiteral("F3")},    {100, QStringLiteral("F8")},     {101, QStringLiteral("F9")},
        {103, QStringLiteral("F11")},  {105, QStringLiteral("F13")},    {107, QStringLiteral("F14")},
        {109, QStringLiteral("F10")},  {111, QStringLiteral("F12")},    {113, QStringLiteral("F15")},
        {114, QStringLiteral("Ins")},  {115, QStringLiteral("Home")},   {116, QStringLiteral("PgUp")},
        {117, QStringLiteral("Del")},  {118, QStringLiteral("F4")},     {119, QStringLiteral("End")},
        {120, QStringLiteral("F2")},   {121, QStringLiteral("PgDown")}, {122, QStringLiteral("F1")},
        {123, QStringLiteral("Left")}, {124, QStringLiteral("Right")},  {125, QStringLiteral("Down")},
        {126, QStringLiteral("Up")},
    };
    // The table is built once, on the first call; codes it lacks, such as 10 or 52, come back as
    // "?" rather than an empty string, so the display never ends bare after a "+".
    return names.value(keyCode, QStringLiteral("?"));
}

QString commandModifierName(const QString& currentDesktops)
{
    // Entries are matched whole and without regard to case: "KDE" or "kde" gives "Meta", while a
    // list with no KDE entry, or one where KDE is only part of a longer name, gives "Super".
    const QStringList desktops = currentDesktops.split(QLatin1Char(':'));
    return desktops.contains(QStringLiteral("KDE"), Qt::CaseInsensitive) ? QStringLiteral("Meta")
                                                                         : QStringLiteral("Super");
}

QString commandModifierName()
{
    // An unset variable reads as an empty string, which splits into one empty entry and so gives
    // "Super".
    return commandModifierName(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
}
