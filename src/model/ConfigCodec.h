#pragma once

#include "model/AppConfig.h"
#include "model/ConfigSetting.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// (key, value) text pairs as they sit in the configuration table.
using ConfigRows = QList<QPair<QString, QString>>;

// Turns the settings record into configuration rows and back, for the store's save and
// load and for importing settings from an export file. Every setting is declared once
// in settings().
class ConfigCodec final {
public:
    ConfigCodec() = delete;

    // All 41 settings, in the order they are written.
    static const QList<ConfigSetting>& settings();
    // The setting stored under `key`, or nullptr.
    static const ConfigSetting* setting(const QString& key);
    // Break length in whole minutes, written by old versions only; read on load,
    // removed by every save.
    static QString legacyBreakMinutesKey();

    // One row per setting, in settings() order.
    static ConfigRows encode(const AppConfig& config);
    // The rows of `to` whose values differ from those of `from`, in settings() order.
    static ConfigRows changedRows(const AppConfig& from, const AppConfig& to);

    // Loading, rows in table order: unknown keys are skipped; a value that does not
    // parse takes its setting's load fallback; numbers are clamped into their ranges;
    // a later row for the same field wins; keys without a row keep `base`'s value.
    // An empty reminder list, or one holding only the text "[]", becomes the default
    // reminders in the language the loaded `language` resolves to.
    static AppConfig decode(const ConfigRows& rows, const AppConfig& base = AppConfig());

    // Importing settings over `base`: unknown keys are ignored, numbers are clamped into
    // their ranges, a value that does not parse (or a sound that is not one of the
    // known names) keeps `base`'s value, and a shortcut left without Control, Option or
    // Command is refused (both shortcut fields keep `base`'s values). The reminder rule of decode()
    // applies as well.
    static AppConfig applyImported(const ConfigRows& rows, const AppConfig& base);

    // The "config" member of an export file as rows; none when any value is not a text.
    static std::optional<ConfigRows> rowsFromJson(const QJsonObject& object);
};
