#pragma once

#include <QList>
#include <QString>

class QWidget;

// Which of our windows count as ordinary, titled windows: while one is open the program
// is "in front" (the user opened a window); when the last one closes it goes back to
// living in the tray only. Also the set of windows the panel brings forward.
class WindowPolicy final {
public:
    WindowPolicy() = delete;

    struct Traits {
        bool visible = false;
        // Tool windows, pop-ups, our frameless panels and cards, and the card preview.
        bool isPanel = false;
        QString title;
        // Has a title bar (not frameless).
        bool titled = false;
    };

    static bool isTitledWindow(const Traits& traits);
    // True when no window keeps the program in front.
    static bool shouldReturnToTrayOnly(const QList<Traits>& windows);

    static Traits traitsOf(const QWidget& window);
    // Every visible, titled, non-panel top-level window of the application, in Qt's order.
    static QList<QWidget*> titledWindows();
};
