#pragma once

#include <QString>

class QScreen;

// A display identifier that stays the same when the display is unplugged and plugged in
// again: a name-based UUID of what the display reports about itself.
class ScreenIdentity final {
public:
    ScreenIdentity() = delete;

    // Upper-case UUID text without braces; null when the display reports nothing at all.
    static QString stableUUID(const QString& manufacturer, const QString& model, const QString& serialNumber,
                              const QString& name);
    static QString stableUUID(const QScreen* screen);
};
