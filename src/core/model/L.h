#pragma once

#include "core/model/AppLanguage.h"

#include <QString>

// Every text the user sees, in Chinese and English, built at the moment of use from
// the process-wide language.
class L final {
public:
    L() = delete;

    static AppLanguage lang;

    static bool isChinese() { return AppLanguages::resolved(lang) == AppLanguage::zh; }
    // The Chinese text when the resolved language is Chinese, else the English one.
    static QString pick(const QString& zh, const QString& en) { return isChinese() ? zh : en; }
};
