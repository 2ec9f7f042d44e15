#pragma once

#include "platform/DevHookAction.h"

#include <QObject>

// Delivers the developer hooks posted from outside (development builds only; a release
// build's bus never emits). Delivery is on the main thread, one signal per posting.
class DevHookBus : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~DevHookBus() override = default;

    // Whether this bus listens at all (false in release builds and when no bus answers).
    virtual bool isInstalled() const = 0;

Q_SIGNALS:
    void hookReceived(DevHookAction action);
};
