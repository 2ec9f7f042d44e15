#pragma once

#include <QList>
#include <QWidget>

class QVBoxLayout;

// A group of settings rows on a faint rounded background. Rows are separated by a thin
// line that starts at the label column; a hidden row takes its line with it.
class SettingsCard final : public QWidget {
    Q_OBJECT

public:
    // `verticalPadding` above the first and below the last row.
    explicit SettingsCard(QWidget* parent = nullptr, int verticalPadding = 4);

    // Appends a row; from the second row on a divider indented `dividerIndent` comes first.
    void addRow(QWidget* row, int dividerIndent = 48);
    // Appends a widget that joins the previous row (no divider of its own).
    void addToRow(QWidget* widget);
    // Appends a divider of its own, indented `indent`, with `padding` above and below.
    void addDivider(int indent, int padding);
    QVBoxLayout* cardLayout() const { return m_layout; }
    // The number of dividers shown now.
    int visibleDividers() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Entry {
        QWidget* row = nullptr;
        QWidget* divider = nullptr;
    };
    void updateDividers();

    QVBoxLayout* m_layout;
    QList<Entry> m_entries;
};
