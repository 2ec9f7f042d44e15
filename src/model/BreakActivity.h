#pragma once

#include <QList>
#include <QString>

// A suggested activity shown during a break. `icon` names a symbol of the icon set.
struct BreakActivity {
    QString icon{};
    QString textZh{};
    QString textEn{};

    bool operator==(const BreakActivity&) const = default;
};

// The eight suggestions a break picks from with equal weight.
const QList<BreakActivity>& breakActivities();
