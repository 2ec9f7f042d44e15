#pragma once

#include <QString>

// Desktop notices about the program itself (its store was damaged, its history cannot be
// saved). Each is a notice of its own: it neither replaces nor is replaced by the
// pre-break notice. Title and body are plain text.
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;

    virtual void notice(const QString& title, const QString& body) = 0;
};
