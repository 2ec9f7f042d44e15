/*
 * Keeps the tint callback and runs it when the button is made and at each retint; that call is
 * what draws the button's picture.
 */
#include "settings/SymbolButton.h"

SymbolButton::SymbolButton(std::function<void(QToolButton*)> tint, QWidget* parent)
    : QToolButton(parent), m_tint(std::move(tint))
{
    retint();
}

void SymbolButton::retint()
{
    m_tint(this);
}

void SymbolButton::retintAll(QWidget* root)
{
    for (SymbolButton* button : root->findChildren<SymbolButton*>())
        button->retint();
}
