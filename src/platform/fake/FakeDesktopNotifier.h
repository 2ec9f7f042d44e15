/*
 * Test double that keeps each posted title and body as a Notice, in posting order, so a test can
 * compare notices() with expected values using ==.
 */
#pragma once

#include "platform/DesktopNotifier.h"

#include <QList>

// Records every notice in the order it was posted.
class FakeDesktopNotifier final : public DesktopNotifier {
public:
    struct Notice {
        QString title;
        QString body;
        bool operator==(const Notice&) const = default;
    };

    void notice(const QString& title, const QString& body) override { m_notices.append({title, body}); }

    const QList<Notice>& notices() const { return m_notices; }

private:
    QList<Notice> m_notices;
};
