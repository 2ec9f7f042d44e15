/*
 * Converts the interface-language setting to and from its stored text, and turns `system` into a
 * concrete language. rawValue and fromRawValue are inverses for the three cases. resolved consults
 * the preferred-language list only for `system`. displayName uses that same resolution to choose
 * how the `system` entry is named.
 */
#include "model/AppLanguage.h"

#include <QLocale>

QList<AppLanguage> AppLanguages::allCases()
{
    return {AppLanguage::system, AppLanguage::zh, AppLanguage::en};
}

QString AppLanguages::rawValue(AppLanguage language)
{
    // `system` breaks out of the switch, so the return after it is its text and every case has
    // exactly one.
    switch (language) {
    case AppLanguage::zh:
        return QStringLiteral("zh");
    case AppLanguage::en:
        return QStringLiteral("en");
    case AppLanguage::system:
        break;
    }
    return QStringLiteral("system");
}

std::optional<AppLanguage> AppLanguages::fromRawValue(const QString& raw)
{
    if (raw == QLatin1String("system"))
        return AppLanguage::system;
    if (raw == QLatin1String("zh"))
        return AppLanguage::zh;
    if (raw == QLatin1String("en"))
        return AppLanguage::en;
    return std::nullopt;
}

AppLanguage AppLanguages::resolved(AppLanguage language)
{
    // A concrete choice passes straight through; the desktop locale is read only for `system`.
    if (language != AppLanguage::system)
        return language;
    // Read at every call: the user may change the desktop language while we run.
    return resolved(language, QLocale::system().uiLanguages());
}

AppLanguage AppLanguages::resolved(AppLanguage language, const QStringList& preferredLanguages)
{
    if (language != AppLanguage::system)
        return language;
    // An empty list falls back to "en", so it resolves to English.
    const QString first =
        preferredLanguages.isEmpty() ? QStringLiteral("en") : preferredLanguages.constFirst();
    // Only the first entry counts, by prefix: "zh-CN" or "zh-Hant-TW" give zh, while "en-US" or
    // "ja" give en, and so does ["ja", "zh"].
    return first.startsWith(QLatin1String("zh")) ? AppLanguage::zh : AppLanguage::en;
}

QString AppLanguages::displayName(AppLanguage language)
{
    switch (language) {
    case AppLanguage::zh:
        return QStringLiteral("中文");
    case AppLanguage::en:
        return QStringLiteral("English");
    case AppLanguage::system:
        break;
    }
    // Example: with a desktop preferring "zh-CN", the Chinese label is shown whatever the
    // interface language is set to.
    return resolved(AppLanguage::system) == AppLanguage::zh ? QStringLiteral("跟随系统")
                                                            : QStringLiteral("System");
}
