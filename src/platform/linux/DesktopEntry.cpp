/*
 * Escapes text for freedesktop desktop entry files. Exec arguments are quoted only when they need
 * it and are joined by spaces; other values are escaped character by character so they stay on one
 * line.
 */
#include "platform/linux/DesktopEntry.h"

namespace DesktopEntry {

QString quoteExecArgument(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument is quoted as "" so that it stays an argument.
    bool needsQuotes = argument.isEmpty();
    for (QChar c : argument) {
        if (reserved.contains(c)) {
            needsQuotes = true;
            break;
        }
    }
    QString result;
    if (needsQuotes)
        result += QLatin1Char('"');
    for (QChar c : argument) {
        // Inside quotes these four get a backslash; for example a$b becomes "a\$b".
        if (needsQuotes && (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                            c == QLatin1Char('\\')))
            result += QLatin1Char('\\');
        // % is doubled even outside quotes; for example 50% becomes 50%%.
        if (c == QLatin1Char('%'))
            result += QLatin1Char('%');
        result += c;
    }
    if (needsQuotes)
        result += QLatin1Char('"');
    return result;
}

QString execLine(const QStringList& arguments)
{
    QStringList quoted;
    for (const QString& argument : arguments)
        quoted.append(quoteExecArgument(argument));
    return quoted.join(QLatin1Char(' '));
}

QString escapeValue(const QString& value)
{
    QString result;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\'))
            result += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            result += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            result += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            result += QStringLiteral("\\r");
        else if (c == QLatin1Char(' ') && i == 0)
            result += QStringLiteral("\\s");
        else
            result += c;
    }
    return result;
}

} // namespace DesktopEntry
