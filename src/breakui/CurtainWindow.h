#pragma once

#include <QWidget>

class QScreen;

// The full-screen curtain over one screen: black at 0.75 over everything else, taking
// every click, with the full-size card in its middle.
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
