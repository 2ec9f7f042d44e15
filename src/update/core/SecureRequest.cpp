/*
 * Builds and checks requests to release hosts and reads the announced body length from a reply.
 */
#include "update/core/SecureRequest.h"

#include <QNetworkReply>

bool SecureRequest::isSecure(const QUrl& url)
{
    // An address that does not parse is refused too.
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

QNetworkRequest SecureRequest::make(const QUrl& url, std::chrono::milliseconds timeout, bool reload)
{
    QNetworkRequest request(url);
    // Redirects may move between https hosts but never down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaximumRedirects);
    // The transfer timeout aborts the reply only when no data moves for this long, so it is a
    // stall limit, not a total one.
    request.setTransferTimeout(static_cast<int>(timeout.count()));
    if (reload)
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    return request;
}

qint64 SecureRequest::announcedLength(const QNetworkReply& reply)
{
    const QVariant header = reply.header(QNetworkRequest::ContentLengthHeader);
    if (!header.isValid())
        return -1;
    bool ok = false;
    const qint64 length = header.toLongLong(&ok);
    // An absent or non-numeric header gives -1, which never exceeds a non-negative byte limit.
    return ok ? length : -1;
}
