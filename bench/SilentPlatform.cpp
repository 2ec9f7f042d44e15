/*
 * Assembles the engine's dependencies from the caller's clock, random source, build info, store,
 * overlay and probe, plus this platform's silent fakes. The public sessionEvents goes in as well;
 * callers can also hand it to other parts, such as an overlay manager. Only the probe is passed by
 * address.
 */
#include "SilentPlatform.h"

AppStateDependencies SilentPlatform::dependencies(Clock& clock, RandomSource& random, const BuildInfo& build,
                                                  Database& db, BreakOverlay& overlay, Probe& probe)
{
    return AppStateDependencies{.clock = clock,
                                .random = random,
                                .build = build,
                                .db = db,
                                .overlay = overlay,
                                .celebration = m_celebration,
                                .idleTime = m_idle,
                                .sessionEvents = sessionEvents,
                                .preBreakNotifier = m_notifier,
                                .quickConfirmHotKey = m_hotKey,
                                .sound = m_sound,
                                .userDefaults = m_userDefaults,
                                .probe = &probe};
}
