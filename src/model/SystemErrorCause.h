#pragma once

#include <QString>

#include <utility>

// Why the system refused a file, a folder or a connection, kept as what happened and worded
// when shown. The system's own text comes in the system's language, which need not be the
// interface's: the common causes have words of their own in both languages, and only the
// rest keeps the system's text as it came.
class SystemErrorCause final {
public:
    enum class Kind {
        noSpace,
        noPermission,
        readOnly,
        quotaExceeded,
        missing,
        timedOut,
        hostNotFound,
        connectionRefused,
        // Any other cause: only the system's text says what it was.
        other,
    };

    // `systemText` is the system's own description, shown only for `other`.
    explicit SystemErrorCause(Kind kind, QString systemText = {});

    // From an errno value; the system's text is kept for causes without words of their own.
    static SystemErrorCause fromErrno(int error);
    // From a failed file call's text as Qt gave it and errno as the call left it (read right
    // after the call). Qt words such a failure with the system's text for errno, so where the
    // two agree the cause gets words of its own. Where Qt has no text of its own (a write cut
    // short by a disk that fills comes back short, with only Qt's generic "Unknown error"),
    // errno alone says the cause; any other text is kept as it came.
    static SystemErrorCause fromFileError(const QString& errorString, int error);
    // From a QNetworkReply::NetworkError and the reply's own text. A template, so that this
    // layer needs no network library.
    template <typename NetworkError>
    static SystemErrorCause fromNetworkError(NetworkError error, QString replyText);

    Kind kind() const { return m_kind; }
    QString zh() const;
    QString en() const;
    // In the interface language of the moment it is called.
    QString message() const;

    bool operator==(const SystemErrorCause&) const = default;

private:
    Kind m_kind;
    QString m_systemText;
};

template <typename NetworkError>
SystemErrorCause SystemErrorCause::fromNetworkError(NetworkError error, QString replyText)
{
    switch (error) {
    case NetworkError::HostNotFoundError:
        return SystemErrorCause(Kind::hostNotFound);
    case NetworkError::ConnectionRefusedError:
        return SystemErrorCause(Kind::connectionRefused);
    // Our requests are cancelled by nobody but their own time limit.
    case NetworkError::TimeoutError:
    case NetworkError::OperationCanceledError:
        return SystemErrorCause(Kind::timedOut);
    default:
        return SystemErrorCause(Kind::other, std::move(replyText));
    }
}
