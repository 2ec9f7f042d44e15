#pragma once

#include "engine/HolidaySyncSource.h"
#include "model/SystemErrorCause.h"

#include <QString>

#include <optional>

// Why a holiday download failed. The service's own refusals keep their fixed texts;
// a transport failure carries its cause, worded in each language.
struct HolidayCalendarError {
    enum class Kind {
        // The service answered with a non-zero code, no day list, or nothing usable.
        api,
        // No https address (http only to this machine) could be formed from the base.
        invalidURL,
        // An answer status outside 200 to 299.
        network,
        // No answer: connection, TLS or redirect failure, for the cause kept with it.
        transport,
        // The request ran out of time.
        timedOut,
        // The body is not the expected document (or far too large to be one).
        unreadable,
    };

    Kind kind = Kind::api;
    // The service's "code", for `api`.
    int code = 0;
    // Why the network layer failed, for `transport`.
    std::optional<SystemErrorCause> cause;

    QString zh() const;
    QString en() const;
    // In the current interface language.
    QString description() const;
    HolidaySyncSource::Failure failure() const { return {zh(), en()}; }

    bool operator==(const HolidayCalendarError&) const = default;
};
