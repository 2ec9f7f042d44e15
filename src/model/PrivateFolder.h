#pragma once

#include "model/FolderRefusal.h"

#include <QString>

#include <optional>

// A folder of ours alone, such as "<user cache>/restbeacon" and the folders in it: what we
// keep there is read and replaced by nobody else, and nothing planted there can turn what
// we write towards another file.
class PrivateFolder final {
public:
    PrivateFolder() = delete;

    // Makes `folder` ours alone: created with mode 0700 when missing (a missing folder above
    // it too), otherwise it must be a real folder owned by us, whose mode then becomes 0700.
    // A link in its place, another kind of file or someone else's folder is refused, and
    // nothing is changed through it. Nothing when `folder` is ready, else why it is not.
    static std::optional<FolderRefusal> claim(const QString& folder);
    // Claims the folder holding `folder` ("<user cache>/restbeacon"), then `folder` itself.
    static std::optional<FolderRefusal> claimWithParent(const QString& folder);
};
