#include "platform/linux/CanberraSoundPlayer.h"

#include "platform/SystemSounds.h"

#include <canberra.h>
#include <dlfcn.h>

namespace {
void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// libcanberra's ALSA backend reports a machine without a sound card on stderr, through the
// ALSA library's message handler, line after line at every sound. Without a card staying
// silent is the expected outcome, so the handler drops the messages. The library is
// looked up at run time: a system without it has nothing to silence.
void silenceAlsaMessages()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    // Kept loaded, so the backend that loads it later finds the same library and handler.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa)
        return;
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&ignoreAlsaMessage);
}
} // namespace

CanberraSoundPlayer::CanberraSoundPlayer() = default;

CanberraSoundPlayer::~CanberraSoundPlayer()
{
    if (m_context)
        ca_context_destroy(m_context);
}

bool CanberraSoundPlayer::ensureContext()
{
    if (m_context)
        return true;
    if (m_failed)
        return false;
    silenceAlsaMessages();
    if (ca_context_create(&m_context) != CA_SUCCESS) {
        m_context = nullptr;
        m_failed = true;
        return false;
    }
    ca_context_change_props(m_context, CA_PROP_APPLICATION_NAME, "Restbeacon", CA_PROP_APPLICATION_ID,
                            "app.restbeacon.Restbeacon", CA_PROP_APPLICATION_ICON_NAME, "restbeacon",
                            nullptr);
    if (ca_context_open(m_context) != CA_SUCCESS) {
        ca_context_destroy(m_context);
        m_context = nullptr;
        m_failed = true;
        return false;
    }
    return true;
}

void CanberraSoundPlayer::play(const QString& name)
{
    const QStringList eventIds = SystemSounds::eventIds(name);
    if (eventIds.isEmpty() || !ensureContext())
        return;
    const QByteArray description = name.toUtf8();
    for (const QString& eventId : eventIds) {
        const QByteArray id = eventId.toUtf8();
        const int result = ca_context_play(m_context, 0, CA_PROP_EVENT_ID, id.constData(),
                                           CA_PROP_EVENT_DESCRIPTION, description.constData(), nullptr);
        // Only a sound missing from the theme moves on to the next id.
        if (result != CA_ERROR_NOTFOUND)
            return;
    }
}
