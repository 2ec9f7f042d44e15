#pragma once

#include <QScrollArea>

// The scroll view of a settings page. Its size hint is the whole content's, so the window
// fits a short page exactly and only a page taller than the window's cap scrolls.
class SettingsScrollArea final : public QScrollArea {
    Q_OBJECT

public:
    explicit SettingsScrollArea(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};
