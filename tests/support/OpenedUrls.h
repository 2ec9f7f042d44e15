#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Catches the web addresses the program hands to the desktop while it lives, instead of
// starting a browser.
class OpenedUrls final : public QObject {
    Q_OBJECT

public:
    OpenedUrls();
    ~OpenedUrls() override;

    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl& url);
};
