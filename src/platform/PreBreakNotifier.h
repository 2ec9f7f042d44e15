#pragma once

#include <QtGlobal>

#include <functional>

// The system notification posted shortly before a break ("pre-break-notice"). There is
// only ever one such notice on screen: a new one replaces the previous one. Completions
// run later, on the main thread.
class PreBreakNotifier {
public:
    using Completion = std::function<void(bool)>;

    virtual ~PreBreakNotifier() = default;

    // Posts the notice at once: the time until the break, whether it is a long one, and
    // whether the desktop's notification sound plays with it.
    virtual void send(qint64 secondsUntilBreak, bool isLong, bool soundEnabled) = 0;
    // Asks for permission to show notices; completion(granted).
    virtual void requestAuthorization(Completion completion) = 0;
    // Reads whether notices are refused; completion(denied).
    virtual void checkDenied(Completion completion) = 0;
};
