#pragma once

#include <QWidget>

class QScreen;

// The full-screen curtain over one screen: black at 0.75 over everything else, taking
// every click, with the full-size card in its middle. On X11 it bypasses the window
// manager and covers its screen's geometry; on native Wayland it is a full-screen window
// on its own screen's output.
class CurtainWindow final : public QWidget {
    Q_OBJECT

public:
    static constexpr double dimOpacity = 0.75;

    // Without `translucent` (no compositor) the curtain is opaque black.
    CurtainWindow(QScreen* screen, QWidget* content, bool translucent = true);

    void present();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_translucent;
};
