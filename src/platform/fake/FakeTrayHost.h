#pragma once

#include "platform/TrayHost.h"

// A tray host a test sets by hand; a change is told at once.
class FakeTrayHost final : public TrayHost {
    Q_OBJECT

public:
    using TrayHost::TrayHost;

    Kind kind() const override
    {
        return m_statusNotifier ? Kind::statusNotifier : m_xembed ? Kind::xembed : Kind::none;
    }
    bool hasHost(Kind kind) const override
    {
        return kind == Kind::statusNotifier ? m_statusNotifier
               : kind == Kind::xembed       ? m_xembed
                                            : !m_statusNotifier && !m_xembed;
    }

    // Only a host of `kind` is there.
    void setKind(Kind kind) { setHosts(kind == Kind::statusNotifier, kind == Kind::xembed); }
    void setHosts(bool statusNotifier, bool xembed)
    {
        if (statusNotifier == m_statusNotifier && xembed == m_xembed)
            return;
        const Kind before = kind();
        m_statusNotifier = statusNotifier;
        m_xembed = xembed;
        if (kind() != before)
            Q_EMIT kindChanged(kind());
        Q_EMIT hostsChanged();
    }

private:
    bool m_statusNotifier = false;
    bool m_xembed = false;
};
