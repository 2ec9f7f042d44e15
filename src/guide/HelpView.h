#pragma once

#include "widgets/NamedColor.h"

#include <QScrollArea>

class QVBoxLayout;

// The user guide: a read-only page on the break cycle, the settings, the break window,
// every badge, some advice and where updates come from. It scrolls vertically only, and
// is built anew (keeping its place) when the appearance or the interface language changes.
class HelpView final : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int kMinimumWidth = 560;
    static constexpr int kMinimumHeight = 500;
    static constexpr int kOpeningWidth = 600;
    static constexpr int kOpeningHeight = 650;

    explicit HelpView(QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* header();
    QWidget* sectionTitle(const QString& title, const QString& icon, NamedColor color);
    QWidget* flowStep(const QString& number, const QString& title, const QString& description,
                      NamedColor color);
    QWidget* featureItem(const QString& icon, const QString& title, const QString& description);
    QWidget* tipItem(const QString& tip);
    // A text whose lead-in is written in Markdown bold.
    QWidget* md(const QString& text);
    QWidget* badgeGrid(bool cumulative);
};
