/*
 * Small factories for centred QLabels with a given pixel size, weight and text colour; emoji
 * builds on label and puts a colour-emoji family first in the font's family list.
 */
#include "shell/PanelText.h"

#include "shell/ShellPalette.h"

#include <QLabel>

QLabel* PanelText::label(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color,
                         QWidget* parent)
{
    auto* label = new QLabel(text, parent);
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

QLabel* PanelText::emoji(const QString& text, int pixelSize, QWidget* parent)
{
    QLabel* result = label(text, pixelSize, QFont::Normal, ShellPalette::current().primary(), parent);
    QFont font = result->font();
    // The original family stays second, for characters the emoji font does not have.
    font.setFamilies({QStringLiteral("Noto Color Emoji"), font.family()});
    result->setFont(font);
    return result;
}
