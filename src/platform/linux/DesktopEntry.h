#pragma once

#include <QString>
#include <QStringList>

// Writing values of freedesktop desktop entries safely.
namespace DesktopEntry {

// One argument of an Exec key: quoted when it holds a reserved character, with `"`, `` ` ``,
// `$` and `\` escaped inside the quotes, and `%` doubled so it is never a field code.
QString quoteExecArgument(const QString& argument);

// A whole Exec line from an argument list (program first).
QString execLine(const QStringList& arguments);

// A value as written after "Key=": `\` doubled, and newline, tab and carriage return as
// \n, \t, \r (a leading blank as \s), so a value can never start a new key.
QString escapeValue(const QString& value);

} // namespace DesktopEntry
