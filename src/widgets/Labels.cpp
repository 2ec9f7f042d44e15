/*
 * Centred plain-text labels at a size, weight and colour; emoji reuses text and then puts the
 * colour emoji font first.
 */
#include "widgets/Labels.h"

#include "widgets/Fonts.h"
#include "widgets/Palette.h"

#include <QLabel>

QLabel* Labels::text(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color,
                     QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Our texts are never markup, whatever characters a name or message holds.
    label->setTextFormat(Qt::PlainText);
    // Starting from the label's own font keeps the family it inherits from its parent; only size
    // and weight change.
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLabel* Labels::emoji(const QString& text, int pixelSize, QWidget* parent)
{
    // The colour comes from the appearance at creation; the label does not follow later switches.
    QLabel* result = Labels::text(text, pixelSize, QFont::Normal, Palette::current().primary(), parent);
    QFont font = result->font();
    font.setFamilies({QStringLiteral("Noto Color Emoji"), font.family()});
    result->setFont(font);
    return result;
}
