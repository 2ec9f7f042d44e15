/*
 * Notices are appended as sent; both permission questions are counted and then go through
 * answer(), which runs the completion at once or, when deferred, queues it with the value read at
 * asking time.
 */
#include "platform/fake/FakePreBreakNotifier.h"

void FakePreBreakNotifier::send(qint64 secondsUntilBreak, bool isLong, bool soundEnabled)
{
    m_notices.append({secondsUntilBreak, isLong, soundEnabled});
}

void FakePreBreakNotifier::requestAuthorization(Completion completion)
{
    ++m_authorizationRequests;
    answer(std::move(completion), m_granted);
}

void FakePreBreakNotifier::checkDenied(Completion completion)
{
    ++m_denialChecks;
    answer(std::move(completion), m_denied);
}

void FakePreBreakNotifier::answerPending()
{
    // Swapping the queue out first means a completion that asks again is queued for a later pass,
    // not run in this one.
    const auto pending = std::exchange(m_pending, {});
    for (const auto& [completion, value] : pending) {
        if (completion)
            completion(value);
    }
}

void FakePreBreakNotifier::answer(Completion completion, bool value)
{
    if (m_defer) {
        m_pending.append({std::move(completion), value});
        return;
    }
    if (completion)
        completion(value);
}
