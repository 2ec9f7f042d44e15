#pragma once

#include <QObject>
#include <QString>

#include <optional>

// What the windows show of the update checker and what they may ask of it. The real
// checker lives above the engine; the settings window and the tray panel see only this.
class UpdateStatus : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isChecking() const = 0;
    virtual bool hasUpdate() const = 0;
    // The newest version found by the last successful check, without a leading "v".
    virtual std::optional<QString> latestVersion() const = 0;
    // The message of the last failed non-silent check or failed download.
    virtual std::optional<QString> checkError() const = 0;

    // Ignored while a check runs; a silent check shows nothing when no newer version exists.
    virtual void check(bool silent) = 0;
    virtual void showUpdateWindow() = 0;

Q_SIGNALS:
    // Any of the values above changed.
    void statusChanged();
};
