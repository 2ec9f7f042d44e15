/*
 * Maps the appearance enum to its stored text, back from stored text, and to a label in the
 * interface language. fromRawValue tries each case from allCases in turn, so a new case needs
 * adding there and its own rawValue, or it can never be read back.
 */
#include "model/AppAppearance.h"

#include "model/L.h"

QList<AppAppearance> AppAppearances::allCases()
{
    return {AppAppearance::system, AppAppearance::light, AppAppearance::dark};
}

QString AppAppearances::rawValue(AppAppearance appearance)
{
    switch (appearance) {
    case AppAppearance::light:
        return QStringLiteral("light");
    case AppAppearance::dark:
        return QStringLiteral("dark");
    case AppAppearance::system:
        // The break leads to the shared return below, which also serves any value the switch does
        // not list.
        break;
    }
    return QStringLiteral("system");
}

std::optional<AppAppearance> AppAppearances::fromRawValue(const QString& raw)
{
    for (const AppAppearance appearance : allCases()) {
        if (rawValue(appearance) == raw)
            return appearance;
    }
    return std::nullopt;
}

QString AppAppearances::label(AppAppearance appearance)
{
    switch (appearance) {
    case AppAppearance::light:
        return L::pick(QStringLiteral("浅色"), QStringLiteral("Light"));
    case AppAppearance::dark:
        return L::pick(QStringLiteral("深色"), QStringLiteral("Dark"));
    case AppAppearance::system:
        break;
    }
    return L::pick(QStringLiteral("跟随系统"), QStringLiteral("System"));
}
