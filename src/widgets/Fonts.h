#pragma once

#include <QFont>

// The fonts of our windows: the system font at a pixel size and weight (points are pixels
// here), the monospaced design for countdowns, the colour emoji font, and the text styles
// the cards name.
class Fonts final {
public:
    Fonts() = delete;

    static QFont system(int pixelSize, QFont::Weight weight = QFont::Normal);
    static QFont monospaced(int pixelSize, QFont::Weight weight = QFont::Normal);
    // The colour emoji font first, so a sequence joined by a zero-width joiner is shaped
    // as one pictogram instead of being split across fonts. Only for pictograms: the emoji
    // font also has digits and spaces, which would win over the text font's.
    static QFont emoji(int pixelSize);
    // The heading style used for reminders and activities.
    static QFont title3(QFont::Weight weight = QFont::Normal) { return system(15, weight); }
    // The small style used for the warning line.
    static QFont callout() { return system(12); }
};
