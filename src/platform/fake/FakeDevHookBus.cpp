/*
 * Posting emits hookReceived() synchronously, but only when constructed as installed; otherwise
 * posts vanish.
 */
#include "platform/fake/FakeDevHookBus.h"

FakeDevHookBus::FakeDevHookBus(bool installed, QObject* parent) : DevHookBus(parent), m_installed(installed)
{
}

void FakeDevHookBus::post(DevHookAction action)
{
    if (m_installed)
        Q_EMIT hookReceived(action);
}
