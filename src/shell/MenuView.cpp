/*
 * Assembles the tray panel's content and rebuilds it from scratch when the choice between summary
 * card, break card and ring changes. showsSummary and showsBreakCard combine hostsBreaks with
 * MenuPanelRules. rebuild stores their results in m_builtSummary and m_builtBreakCard, so the
 * signal handler can compare against what is on screen. Children such as the ring, statistics and
 * controls follow AppState on their own.
 */
#include "shell/MenuView.h"

#include "engine/AppState.h"
#include "model/L.h"
#include "shell/MenuControls.h"
#include "shell/MenuHeaderView.h"
#include "shell/MenuPanelRules.h"
#include "shell/MenuTimerCircle.h"
#include "shell/PanelButton.h"
#include "widgets/Palette.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

MenuView::MenuView(AppState& state, Services services, QWidget* parent)
    : QWidget(parent), m_state(state), m_services(std::move(services)), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("menuView"));
    setFixedWidth(kWidth);
    m_layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_layout->setSpacing(kSpacing);
    // What decides between the card and the ring; counters update themselves.
    for (auto signal : {&AppState::isInQuietHoursChanged, &AppState::goalAutoStoppedChanged,
                        &AppState::offWorkSummaryChanged, &AppState::configChanged})
        connect(&m_state, signal, this, [this] {
            // rebuild deletes and recreates every child, so it runs only when one of the two
            // choices has actually flipped.
            if (showsSummary() != m_builtSummary || showsBreakCard() != m_builtBreakCard)
                rebuild();
        });
    rebuild();
}

bool MenuView::showsBreakCard() const
{
    // With hostsBreaks false this is always false, whatever the rules say.
    return m_services.hostsBreaks &&
           MenuPanelRules::showsBreakCard(m_state.isInQuietHours(), m_state.goalAutoStopped(),
                                          m_state.phase(), m_state.config().breakPosition);
}

bool MenuView::showsSummary() const
{
    return m_services.hostsBreaks &&
           MenuPanelRules::showsSummary(m_state.offWorkSummary().has_value(), m_state.config().breakPosition);
}

void MenuView::rebuild()
{
    // takeAt(0) empties the layout one item at a time. Stretches and spacers have no widget, and
    // deleting their null pointer does nothing.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto addCard = [this](const QString& name) {
        // Without a breakCard factory no card is added. The panel then keeps only the header (in
        // the break case), the divider and the quit button.
        if (!m_services.breakCard)
            return;
        QWidget* card = m_services.breakCard(this);
        card->setObjectName(name);
        m_layout->addWidget(card, 0, Qt::AlignHCenter);
    };
    // The summary wins: when both are true, only the summary card shows, with no header.
    m_builtSummary = showsSummary();
    m_builtBreakCard = showsBreakCard();
    // The compact card is drawn for the panel's whole width; everything else keeps the
    // side padding.
    const bool card = m_builtSummary || m_builtBreakCard;
    const int side = card ? 0 : kPadding;
    m_layout->setContentsMargins(side, kPadding, side, kPadding);
    if (m_builtSummary) {
        addCard(QStringLiteral("summaryCard"));
    } else {
        m_layout->addWidget(new MenuHeaderView(m_state, this), 0, Qt::AlignHCenter);
        if (m_builtBreakCard) {
            addCard(QStringLiteral("breakCard"));
        } else {
            m_layout->addWidget(new MenuTimerCircle(m_state, this), 0, Qt::AlignHCenter);
            m_layout->addWidget(new MenuStatsContent(m_state, m_services.stats, this));
            m_layout->addWidget(divider());
            // The controls need a router; without one they are left out.
            if (m_services.router)
                m_layout->addWidget(new MenuControls(m_state, *m_services.router, this));
        }
    }
    m_layout->addWidget(divider());

    auto* quit = new PanelButton(this);
    quit->setObjectName(QStringLiteral("quitButton"));
    quit->setLabel(L::pick(QStringLiteral("退出 Restbeacon"), QStringLiteral("Quit Restbeacon")), 10);
    quit->setColor(Palette::current().primary(0.75));
    quit->setFullWidth(true);
    connect(quit, &PanelButton::clicked, this, [this] {
        if (m_services.quit)
            m_services.quit();
    });
    // In card mode the side margins are zero, so the quit button gets its kPadding back from a
    // holder.
    if (card) {
        auto* holder = new QWidget(this);
        auto* holderLayout = new QHBoxLayout(holder);
        holderLayout->setContentsMargins(kPadding, 0, kPadding, 0);
        holderLayout->addWidget(quit);
        m_layout->addWidget(holder);
    } else {
        m_layout->addWidget(quit);
    }
}

QWidget* MenuView::divider()
{
    auto* holder = new QWidget(this);
    auto* layout = new QHBoxLayout(holder);
    // Reads the margins rebuild has just set, so they must be set before any divider is made: card
    // mode gives 20 pixels per side, otherwise 4 inside the layout's 16.
    const int side = m_layout->contentsMargins().left() == 0 ? kPadding + 4 : 4;
    layout->setContentsMargins(side, 0, side, 0);
    auto* line = new QFrame(holder);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, Palette::current().primary(0.12));
    line->setPalette(palette);
    layout->addWidget(line);
    return holder;
}
