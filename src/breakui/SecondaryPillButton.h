#pragma once

#include "breakui/PillButton.h"

// A secondary choice of the alert: an emoji before a title ("Skip this break",
// "I already rested").
class SecondaryPillButton final : public PillButton {
    Q_OBJECT

public:
    SecondaryPillButton(const QString& emoji, const QString& title, bool fullscreen, const Palette& palette,
                        QWidget* parent = nullptr);

    QString emoji() const { return m_emoji; }

protected:
    QSize labelSize() const override;
    void paintLabel(QPainter& painter, const QRect& labelRect) const override;
    QMargins padding() const override;

private:
    static constexpr int spacing = 5;
    QFont emojiFont() const;
    QFont titleFont() const;

    QString m_emoji;
};
