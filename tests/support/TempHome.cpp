/*
 * Points HOME and the four XDG base folders at fresh subfolders of a temporary directory for as
 * long as the object lives. Each variable's earlier value is saved first so that the destructor
 * can put it back.
 */
#include "TempHome.h"

#include <QDir>

namespace {
const char* const kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                  "XDG_STATE_HOME"};
}

TempHome::TempHome()
{
    // Runs before any qputenv, so m_saved holds the values the test process had, not the temporary
    // ones.
    for (const char* name : kVariables)
        m_saved[name] = qgetenv(name);
    const QString root = m_dir.path();
    QDir(root).mkpath(QStringLiteral(".config"));
    QDir(root).mkpath(QStringLiteral(".local/share"));
    QDir(root).mkpath(QStringLiteral(".cache"));
    QDir(root).mkpath(QStringLiteral(".local/state"));
    qputenv("HOME", root.toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CACHE_HOME", (root + QStringLiteral("/.cache")).toUtf8());
    qputenv("XDG_STATE_HOME", (root + QStringLiteral("/.local/state")).toUtf8());
}

TempHome::~TempHome()
{
    for (const auto& [name, value] : m_saved) {
        // A saved value that is empty is restored by unsetting the variable, whether it was unset
        // or set to empty before.
        if (value.isEmpty())
            qunsetenv(name.constData());
        else
            qputenv(name.constData(), value);
    }
}
