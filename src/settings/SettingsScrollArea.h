#pragma once

#include <QScrollArea>

// The scroll view of a settings page. Its size hint is the whole content's, so the window
// fits a short page exactly and only a page taller than the window's cap scrolls.
class SettingsScrollArea final : public QScrollArea {
    Q_OBJECT

public:
    // The settings window is this wide; pages are laid out for it.
    static constexpr int kPageWidth = 640;

    explicit SettingsScrollArea(QWidget* parent = nullptr);

    // Sets the page's content; a change of its layout asks the window to fit again.
    void setContent(QWidget* content);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
