#pragma once

#include "platform/TrayHost.h"

// A tray host a test sets by hand; a change is told at once.
class FakeTrayHost final : public TrayHost {
    Q_OBJECT

public:
    using TrayHost::TrayHost;

    Kind kind() const override { return m_kind; }

    void setKind(Kind kind)
    {
        if (kind == m_kind)
            return;
        m_kind = kind;
        Q_EMIT kindChanged(kind);
    }

private:
    Kind m_kind = Kind::none;
};
