/*
 * Assembles the running build's identity from compile-time macros and checks the web address
 * before keeping it.
 */
#include "model/BuildInfo.h"

BuildInfo BuildInfo::current()
{
    QString identifier = QStringLiteral(RESTBEACON_BUNDLE_ID);
    // Appends ".dev" to development builds, which is the suffix isDevelopment tests for.
    if (RESTBEACON_DEV_BUILD)
        identifier += QStringLiteral(".dev");
    return BuildInfo{identifier, QStringLiteral(RESTBEACON_SHORT_VERSION),
                     websiteUrl(QStringLiteral(RESTBEACON_WEBSITE_URL))};
}

QUrl BuildInfo::websiteUrl(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return {};
    return url;
}
