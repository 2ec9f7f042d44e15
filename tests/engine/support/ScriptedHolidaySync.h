#pragma once

#include "engine/HolidaySyncSource.h"

#include <QList>

// A holiday download that answers when the test says so.
class ScriptedHolidaySync final : public HolidaySyncSource {
public:
    void syncNationalHolidays(Completion completion) override { m_pending.append(std::move(completion)); }

    int requests() const { return static_cast<int>(m_pending.size()); }
    void answer(int index, Outcome outcome) const { m_pending.at(index)(std::move(outcome)); }

private:
    QList<Completion> m_pending;
};
