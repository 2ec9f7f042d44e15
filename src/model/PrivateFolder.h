#pragma once

#include <QString>

// A folder of ours alone, such as "<user cache>/restbeacon" and the folders in it: what we
// keep there is read and replaced by nobody else, and nothing planted there can turn what
// we write towards another file.
class PrivateFolder final {
public:
    PrivateFolder() = delete;

    // Makes `folder` ours alone: created with mode 0700 when missing (a missing folder above
    // it too), otherwise it must be a real folder owned by us, whose mode then becomes 0700.
    // A link in its place, another kind of file or someone else's folder is refused, and
    // nothing is changed through it. True when `folder` is ready.
    static bool ensure(const QString& folder);
};
