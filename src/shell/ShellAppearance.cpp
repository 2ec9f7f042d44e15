#include "shell/ShellAppearance.h"

#include <QApplication>

void ShellAppearance::applyAppearance(AppAppearance appearance)
{
    switch (appearance) {
    case AppAppearance::system:
        // A palette with no role of its own takes every colour from the desktop's theme,
        // and takes them again when the theme changes.
        QApplication::setPalette(QPalette());
        break;
    case AppAppearance::light:
        QApplication::setPalette(lightPalette());
        break;
    case AppAppearance::dark:
        QApplication::setPalette(darkPalette());
        break;
    }
}

QPalette ShellAppearance::darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2e));
    palette.setColor(QPalette::WindowText, QColor(0xf2, 0xf2, 0xf7));
    palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x20));
    palette.setColor(QPalette::AlternateBase, QColor(0x2f, 0x2f, 0x33));
    palette.setColor(QPalette::Text, QColor(0xf2, 0xf2, 0xf7));
    palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3e));
    palette.setColor(QPalette::ButtonText, QColor(0xf2, 0xf2, 0xf7));
    palette.setColor(QPalette::ToolTipBase, QColor(0x3a, 0x3a, 0x3e));
    palette.setColor(QPalette::ToolTipText, QColor(0xf2, 0xf2, 0xf7));
    palette.setColor(QPalette::Highlight, QColor(0x0a, 0x84, 0xff));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(0x98, 0x98, 0x9d));
    return palette;
}

QPalette ShellAppearance::lightPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0xf4, 0xf4, 0xf6));
    palette.setColor(QPalette::WindowText, QColor(0x1c, 0x1c, 0x1e));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(0xf0, 0xf0, 0xf2));
    palette.setColor(QPalette::Text, QColor(0x1c, 0x1c, 0x1e));
    palette.setColor(QPalette::Button, QColor(0xe9, 0xe9, 0xeb));
    palette.setColor(QPalette::ButtonText, QColor(0x1c, 0x1c, 0x1e));
    palette.setColor(QPalette::ToolTipBase, Qt::white);
    palette.setColor(QPalette::ToolTipText, QColor(0x1c, 0x1c, 0x1e));
    palette.setColor(QPalette::Highlight, QColor(0x00, 0x7a, 0xff));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(0x8e, 0x8e, 0x93));
    return palette;
}
