#pragma once

#include "model/SystemErrorCause.h"

#include <QString>

// Why a folder of ours could not be made ready, and which folder. Kept as what happened and
// worded when shown, so the message follows the interface language of that moment.
class FolderRefusal final {
public:
    enum class Reason {
        // A symbolic link stands where the folder should be.
        link,
        // Something other than a folder stands there.
        notAFolder,
        // A folder that belongs to another user.
        someoneElses,
        // The system refused to make or open it; `cause` says why.
        unusable,
    };

    FolderRefusal(Reason reason, QString folder,
                  SystemErrorCause cause = SystemErrorCause(SystemErrorCause::Kind::other));

    Reason reason() const { return m_reason; }
    const QString& folder() const { return m_folder; }
    // One sentence naming the folder and the reason, in the interface language.
    QString message() const;

    bool operator==(const FolderRefusal&) const = default;

private:
    Reason m_reason;
    QString m_folder;
    SystemErrorCause m_cause;
};
