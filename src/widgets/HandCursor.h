#pragma once

class QWidget;

// Every clickable element of our own views shows the pointing hand while the pointer is
// over it; the toolkit restores the previous cursor when the pointer leaves.
class HandCursor final {
public:
    HandCursor() = delete;

    static void apply(QWidget* widget);
};
