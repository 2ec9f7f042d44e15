#pragma once

#include <QNetworkRequest>
#include <QUrl>

#include <chrono>

class QNetworkReply;

// Requests to release hosts: https only, at most five redirects and never to plain http,
// and given up after `timeout` without data.
class SecureRequest final {
public:
    SecureRequest() = delete;

    static constexpr int kMaximumRedirects = 5;

    static bool isSecure(const QUrl& url);
    // `reload` skips any cached answer (the feed must be fresh).
    static QNetworkRequest make(const QUrl& url, std::chrono::milliseconds timeout, bool reload);
    // The announced body length, or -1 when none was announced.
    static qint64 announcedLength(const QNetworkReply& reply);
};
