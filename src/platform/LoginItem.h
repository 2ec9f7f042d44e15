#pragma once

#include "platform/LoginItemStatus.h"

#include <QString>

// Launching the application at login. register/unregister may fail; the caller reads
// status() afterwards and shows what the system reports, not what was asked for.
class LoginItem {
public:
    struct Result {
        bool ok = true;
        QString errorDescription; // empty on success
    };

    virtual ~LoginItem() = default;

    virtual LoginItemStatus status() const = 0;
    virtual Result registerItem() = 0;
    virtual Result unregister() = 0;
};
