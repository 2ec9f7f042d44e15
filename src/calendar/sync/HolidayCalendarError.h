#pragma once

#include "engine/HolidaySyncSource.h"

#include <QString>

// Why a holiday download failed. The service's own refusals keep their fixed texts;
// a transport failure carries the network layer's own description.
struct HolidayCalendarError {
    enum class Kind {
        // The service answered with a non-zero code, no day list, or nothing usable.
        api,
        // No https address (http only to this machine) could be formed from the base.
        invalidURL,
        // An answer status outside 200 to 299.
        network,
        // No answer: connection, TLS or redirect failure, as the network layer put it.
        transport,
        // The request ran out of time.
        timedOut,
        // The body is not the expected document (or far too large to be one).
        unreadable,
    };

    Kind kind = Kind::api;
    // The service's "code", for `api`.
    int code = 0;
    // The network layer's text, for `transport`.
    QString detail;

    QString zh() const;
    QString en() const;
    // In the current interface language.
    QString description() const;
    HolidaySyncSource::Failure failure() const { return {zh(), en()}; }

    bool operator==(const HolidayCalendarError&) const = default;
};
