#pragma once

#include "platform/PreBreakNotifier.h"

#include <QList>

// Records every notice and answers permission questions with values the test sets.
// Answers come at once unless deferred, then only when the test calls answerPending().
class FakePreBreakNotifier final : public PreBreakNotifier {
public:
    struct Notice {
        qint64 secondsUntilBreak = 0;
        bool isLong = false;
        bool soundEnabled = false;
        bool operator==(const Notice&) const = default;
    };

    void send(qint64 secondsUntilBreak, bool isLong, bool soundEnabled) override;
    void requestAuthorization(Completion completion) override;
    void checkDenied(Completion completion) override;

    void setGranted(bool granted) { m_granted = granted; }
    void setDenied(bool denied) { m_denied = denied; }
    void setDeferAnswers(bool defer) { m_defer = defer; }
    // Runs the completions held back while answers were deferred, oldest first.
    void answerPending();

    const QList<Notice>& notices() const { return m_notices; }
    int authorizationRequests() const { return m_authorizationRequests; }
    int denialChecks() const { return m_denialChecks; }

private:
    void answer(Completion completion, bool value);

    QList<Notice> m_notices;
    QList<std::pair<Completion, bool>> m_pending;
    bool m_granted = true;
    bool m_denied = false;
    bool m_defer = false;
    int m_authorizationRequests = 0;
    int m_denialChecks = 0;
};
