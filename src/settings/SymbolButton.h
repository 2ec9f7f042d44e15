#pragma once

#include <QToolButton>

#include <functional>

// A flat button whose picture is drawn in the colours of the appearance in force (a
// tinted symbol, the delete cross on its circle, a blue text). The settings window draws
// every such picture again after an appearance change, so none keeps the colours it
// was made with.
class SymbolButton : public QToolButton {
    Q_OBJECT

public:
    // `tint` gives the button its picture and colours; it runs now and at every retint.
    explicit SymbolButton(std::function<void(QToolButton*)> tint, QWidget* parent = nullptr);

    void retint();
    // Retints every such button under `root`.
    static void retintAll(QWidget* root);

private:
    std::function<void(QToolButton*)> m_tint;
};
