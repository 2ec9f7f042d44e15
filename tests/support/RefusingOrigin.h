#pragma once

#include <QString>

// "https://127.0.0.1:<port>" of a port where nothing listens, so a connection there is
// refused; empty when no free port could be had.
class RefusingOrigin final {
public:
    RefusingOrigin() = delete;

    static QString make();
};
