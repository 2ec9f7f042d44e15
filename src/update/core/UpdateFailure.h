#pragma once

#include "model/FolderRefusal.h"
#include "model/SystemErrorCause.h"

#include <QString>

#include <optional>

// What made an update check or a download fail, kept as it happened and worded only when it
// is shown: a message made at the moment of failure would stay in the language of that
// moment after the user switched.
class UpdateFailure final {
public:
    enum class Kind {
        // No source answered; `detail` names the sources asked.
        noSourceAnswered,
        // The check ran out of its time.
        checkTimedOut,
        // The download ran out of its time.
        downloadTimedOut,
        // The downloaded file did not match its published checksum.
        checksumMismatch,
        // The network refused the download, for the cause kept with it.
        downloadNetwork,
        // The download ended short, was refused by the server, or changed before installing.
        downloadIncomplete,
        // The folder for downloads is not ours to use.
        downloadFolder,
    };

    UpdateFailure(Kind kind, QString detail = {});
    explicit UpdateFailure(FolderRefusal folder);
    explicit UpdateFailure(SystemErrorCause network);

    Kind kind() const { return m_kind; }
    // In the interface language of the moment it is called.
    QString message() const;

private:
    Kind m_kind;
    QString m_detail;
    std::optional<FolderRefusal> m_folder;
    std::optional<SystemErrorCause> m_network;
};
