/*
 * Stacks rows in a vertical layout on a faint rounded background and keeps a one-pixel divider
 * before each shown row that follows another shown row. addRow records each row with the divider
 * placed before it, watches the row for show and hide, and works out again which dividers show.
 * addToRow and addDivider add widgets outside that record, so their lines are never hidden by it
 * or counted.
 */
#include "settings/SettingsCard.h"

#include "widgets/Palette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
class DividerLine final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Palette::current().primary(0.12));
    }
};
} // namespace

SettingsCard::SettingsCard(QWidget* parent, int verticalPadding)
    : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, verticalPadding, 0, verticalPadding);
    m_layout->setSpacing(0);
}

void SettingsCard::addRow(QWidget* row, int dividerIndent)
{
    QWidget* holder = nullptr;
    // The first row gets no divider holder, so its entry's divider stays null.
    if (!m_entries.isEmpty()) {
        holder = new QWidget(this);
        auto* line = new QHBoxLayout(holder);
        line->setContentsMargins(dividerIndent, 0, 0, 0);
        auto* divider = new DividerLine(holder);
        divider->setFixedHeight(1);
        line->addWidget(divider);
        holder->setFixedHeight(1);
        m_layout->addWidget(holder);
    }
    m_layout->addWidget(row);
    row->installEventFilter(this);
    m_entries.append(Entry{row, holder});
    updateDividers();
}

void SettingsCard::addToRow(QWidget* widget)
{
    m_layout->addWidget(widget);
}

void SettingsCard::addDivider(int indent, int padding)
{
    auto* holder = new QWidget(this);
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(indent, padding, 0, padding);
    auto* divider = new DividerLine(holder);
    divider->setFixedHeight(1);
    line->addWidget(divider);
    m_layout->addWidget(holder);
}

int SettingsCard::visibleDividers() const
{
    int count = 0;
    for (const Entry& entry : m_entries)
        count += entry.divider && !entry.divider->isHidden() ? 1 : 0;
    return count;
}

bool SettingsCard::eventFilter(QObject* watched, QEvent* event)
{
    // A row gets these when it is shown or hidden, so a row hidden later takes its divider with
    // it.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        updateDividers();
    return QWidget::eventFilter(watched, event);
}

void SettingsCard::updateDividers()
{
    // A divider shows only when its row shows and some earlier row does: with A hidden and B and C
    // shown, B's line hides and C's shows, so no line sits above the first visible row.
    bool anyBefore = false;
    for (const Entry& entry : m_entries) {
        const bool shown = !entry.row->isHidden();
        if (entry.divider)
            entry.divider->setVisible(shown && anyBefore);
        anyBefore = anyBefore || shown;
    }
}

void SettingsCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10, 10);
    const Palette palette = Palette::current();
    painter.fillPath(path, palette.primary(palette.isDark() ? 0.07 : 0.045));
}
