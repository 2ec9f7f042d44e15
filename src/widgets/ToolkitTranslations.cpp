/*
 * Swaps the Qt base translation to match the interface language. The translator installed on the
 * previous call is removed and deleted. A Chinese translator is installed only when the language
 * is Chinese and its file loads. Finally every window is told that the language changed.
 */
#include "widgets/ToolkitTranslations.h"

#include "model/L.h"
#include "widgets/LookWatcher.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace {
QPointer<QTranslator> g_installed;
} // namespace

void ToolkitTranslations::apply()
{
    QCoreApplication* app = QCoreApplication::instance();
    // The QPointer is null on the first call and after a failed load, so removal is skipped in
    // those cases.
    if (g_installed) {
        QCoreApplication::removeTranslator(g_installed);
        delete g_installed;
    }
    if (L::isChinese()) {
        auto* translator = new QTranslator(app);
        if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                             QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(translator);
            g_installed = translator;
        } else {
            delete translator;
        }
    }
    LookWatcher::announceLanguageChange();
}
