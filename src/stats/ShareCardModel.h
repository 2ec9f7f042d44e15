#pragma once

#include "stats/ShareCardData.h"

#include <QColor>
#include <QList>
#include <QString>

// What the achievement card shows for its data in the current language: the ring, the
// status line, the figures, the week strip and the badge lines. The painter only draws.
struct ShareCardModel {
    static constexpr double kWidth = 375;
    static constexpr double kHeight = 580;

    enum class CellFill { clear, faint, half, full };

    // A label may hold a pictogram between two texts: the pictogram is set in the emoji
    // font and the texts in the text font, since the emoji font has digits and spaces too.
    struct Row {
        QString labelBefore;
        QString emoji;
        QString labelAfter;
        QString value;
        QColor color;

        QString label() const { return labelBefore + emoji + labelAfter; }
    };

    struct Cell {
        int count = 0;
        QString day;
        CellFill fill = CellFill::clear;
    };

    ShareCardData data;
    QString headerDate;
    double progress = 0; // 0..1 of the ring
    bool goalReached = false;
    QString caption;
    QString statusEmoji;
    QString statusText;
    QList<Row> rows;
    QString weekTitle;
    QList<Cell> cells;
    QString earnedEmoji;
    QString earnedText; // empty without an earned badge
    QString subtitle;

    static ShareCardModel build(const ShareCardData& data);

    // "Mar 7, 2025" / "2025年3月7日"; a text that is not three pieces comes back unchanged.
    static QString formatDisplayDate(const QString& dayKey);
    // The day of the month, or the empty text.
    static QString shortDay(const QString& dayKey);
    // "Jan".."Dec" for 1..12, the empty text for any other number.
    static QString monthAbbreviation(int month);
    static CellFill barFill(int count, qint64 goal);
};
