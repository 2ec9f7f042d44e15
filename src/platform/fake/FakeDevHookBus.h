#pragma once

#include "platform/DevHookBus.h"

// A hook bus that a test posts to; like the real one, it delivers nothing unless installed.
class FakeDevHookBus final : public DevHookBus {
    Q_OBJECT

public:
    explicit FakeDevHookBus(bool installed = true, QObject* parent = nullptr);

    bool isInstalled() const override { return m_installed; }

    void post(DevHookAction action);

private:
    bool m_installed;
};
