/*
 * Shows a column of status banners whose set MenuPanelRules::banners picks from today's done
 * count, the daily goal, the skip count and whether the cycle is held. Any of five state signals
 * triggers rebuild. rebuild deletes every banner and makes the current set again, with colours
 * taken from the palette at that moment. Each Banner is a fixed-size pill with an icon and a text
 * in one colour, over a faint fill of that colour.
 */
#include "shell/MenuHeaderView.h"

#include "engine/AppState.h"
#include "model/L.h"
#include "shell/MenuPanelRules.h"
#include "widgets/Labels.h"
#include "widgets/Palette.h"
#include "widgets/Symbol.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// A rounded pill in the banner's colour at a tenth of its strength.
class Banner final : public QWidget {
public:
    Banner(const QString& symbol, const QString& text, const QColor& colour, QWidget* parent)
        : QWidget(parent), m_wash(colour)
    {
        // Same hue as the text and icon but at a tenth of the opacity, so the full-strength text
        // stands out against its own background.
        m_wash.setAlphaF(0.1f);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(12, 6, 12, 6);
        layout->setSpacing(6);
        auto* icon = new QLabel(this);
        icon->setPixmap(Symbol::pixmap(symbol, 12, colour, devicePixelRatioF()));
        layout->addWidget(icon);
        QLabel* label = Labels::text(text, 12, QFont::Medium, colour, this);
        label->setObjectName(QStringLiteral("bannerText"));
        layout->addWidget(label);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    // Only the rounded background is painted here; the icon and text labels are child widgets and
    // draw themselves on top.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(shape, m_wash);
    }

private:
    QColor m_wash;
};

} // namespace

MenuHeaderView::MenuHeaderView(AppState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("header"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(12);
    // All five signals go to rebuild, so any change remakes the whole set rather than adjusting
    // one banner.
    for (auto signal :
         {&AppState::todayDoneChanged, &AppState::configChanged, &AppState::todaySkipCountChanged,
          &AppState::isInQuietHoursChanged, &AppState::goalAutoStoppedChanged})
        connect(&m_state, signal, this, &MenuHeaderView::rebuild);
    rebuild();
}

void MenuHeaderView::rebuild()
{
    // takeAt(0) keeps removing the first item until the layout is empty. Deleting both the widget
    // and its layout item leaves no old banner behind.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const Palette palette = Palette::current();
    // Quiet hours and an auto-stop at the daily goal are passed as one flag, so the rules cannot
    // tell the two apart.
    const auto banners = MenuPanelRules::banners(
        static_cast<int>(m_state.todayDone()), static_cast<int>(m_state.config().dailyGoal),
        static_cast<int>(m_state.todaySkipCount()), m_state.isInQuietHours() || m_state.goalAutoStopped());
    for (const auto banner : banners) {
        Banner* widget = nullptr;
        switch (banner) {
        case MenuPanelRules::Banner::goalReached:
            widget =
                new Banner(QStringLiteral("checkmark.seal.fill"),
                           L::pick(QStringLiteral("今日目标已完成！"), QStringLiteral("Daily goal reached!")),
                           palette.color(NamedColor::green), this);
            widget->setObjectName(QStringLiteral("goalBanner"));
            break;
        case MenuPanelRules::Banner::manySkips:
            widget = new Banner(QStringLiteral("exclamationmark.triangle.fill"),
                                L::pick(QStringLiteral("今日多次跳过休息，注意健康"),
                                        QStringLiteral("Breaks skipped today, take care")),
                                palette.color(NamedColor::orange), this);
            widget->setObjectName(QStringLiteral("skipBanner"));
            break;
        case MenuPanelRules::Banner::quietHours:
            widget = new Banner(QStringLiteral("moon.fill"),
                                L::pick(QStringLiteral("休息时段中"), QStringLiteral("Quiet Hours")),
                                palette.color(NamedColor::purple), this);
            widget->setObjectName(QStringLiteral("quietBanner"));
            break;
        }
        // Stretch 0 and centred alignment let each pill keep its fixed size instead of spanning
        // the header's width.
        m_layout->addWidget(widget, 0, Qt::AlignHCenter);
    }
    // With no banners the whole header hides, so it takes no room in the panel.
    setVisible(!banners.isEmpty());
}
