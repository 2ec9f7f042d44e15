#pragma once

#include "platform/QuickConfirmHotKey.h"

// The hot key where the desktop offers no global shortcuts to us (Wayland without a
// usable portal, no display): every registration reports unavailable.
class UnavailableQuickConfirmHotKey final : public QuickConfirmHotKey {
    Q_OBJECT

public:
    using QuickConfirmHotKey::QuickConfirmHotKey;

protected:
    HotKeyStatus grab(quint16, quint64) override { return HotKeyStatus::unavailable; }
    void release() override {}
    HotKeyStatus offer(quint16, quint64) override { return HotKeyStatus::unavailable; }
};
