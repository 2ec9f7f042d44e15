#pragma once

class QBoxLayout;
class QWidget;

// Views that rebuild their content whole (on a language change, a page step, a new
// phase) swap the old content out from under a click that may still be running in it.
class ContentSwap final {
public:
    ContentSwap() = delete;

    // Hides `old` and takes it out of the tree at once; it is deleted once the event that
    // led here is over. Nothing happens for no widget.
    static void retire(QWidget* old);
    // Puts `replacement` where `current` stood in `layout` (or at its end when there was
    // none), retires `current` and makes `replacement` the current content.
    static void replace(QBoxLayout& layout, QWidget*& current, QWidget* replacement);
};
