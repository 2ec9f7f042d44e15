#pragma once

#include <QAbstractButton>

class Motion;

// Base of every button on the break card: the pointing-hand cursor, no keyboard focus
// (a key the user was typing when the card appeared must not press one) and an
// animated hover amount that the subclasses paint with.
class CardButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit CardButton(QWidget* parent = nullptr);

    bool isHovering() const { return m_hovering; }
    // 0 with the pointer away, 1 with it over the button, eased in between.
    double hoverAmount() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // Keys never press a card button, even one that somehow received them.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    bool m_hovering = false;
    Motion* m_hover;
};
