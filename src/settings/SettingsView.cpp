/*
 * Builds the settings window: a centred tab bar over one page at a time, where the page for the
 * current tab is created anew on each switch and the old one deleted. kTabs fixes the order, so
 * tab bar index i is always kTabs[i] for titles, icons and keyboard steps. Configuration and look
 * changes refresh the shown page in place instead of rebuilding it. The window has a fixed size
 * whose height follows the page's size hint, up to a cap taken from the current screen's available
 * height and worked out again on screen and layout changes.
 */
#include "settings/SettingsView.h"

#include "engine/AppState.h"
#include "model/L.h"
#include "settings/AboutTab.h"
#include "settings/BreakTab.h"
#include "settings/ReminderTab.h"
#include "settings/RhythmTab.h"
#include "settings/ScheduleTab.h"
#include "settings/SettingsPage.h"
#include "settings/SymbolButton.h"
#include "settings/SystemTab.h"
#include "widgets/HandCursor.h"
#include "widgets/LookWatcher.h"
#include "widgets/Palette.h"
#include "widgets/Symbol.h"

#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// This order is the tab bar's order; setCurrentTab and stepTab map between tabs and indices by
// searching it.
constexpr SettingsView::Tab kTabs[] = {
    SettingsView::Tab::system,   SettingsView::Tab::rhythm,    SettingsView::Tab::schedule,
    SettingsView::Tab::breakTab, SettingsView::Tab::reminders, SettingsView::Tab::about,
};

SettingsPage* createPage(SettingsView::Tab tab, SettingsServices& services, QWidget* parent)
{
    switch (tab) {
    case SettingsView::Tab::system:
        return new SystemTab(services, parent);
    case SettingsView::Tab::rhythm:
        return new RhythmTab(services, parent);
    case SettingsView::Tab::schedule:
        return new ScheduleTab(services, parent);
    case SettingsView::Tab::breakTab:
        return new BreakTab(services, parent);
    case SettingsView::Tab::reminders:
        return new ReminderTab(services, parent);
    case SettingsView::Tab::about:
        return new AboutTab(services, parent);
    }
    // Reached only for a value outside the listed tabs; showPage then shows no page.
    return nullptr;
}
} // namespace

int SettingsView::heightCap(std::optional<int> availableHeight)
{
    if (!availableHeight)
        return kNoScreenCap;
    // Takes kScreenMargin off the available height but never goes below kSmallestCap; with no
    // screen the cap is kNoScreenCap.
    return std::max(*availableHeight - kScreenMargin, kSmallestCap);
}

QString SettingsView::title(Tab tab)
{
    switch (tab) {
    case Tab::system:
        return L::pick(QStringLiteral("通用"), QStringLiteral("General"));
    case Tab::rhythm:
        return L::pick(QStringLiteral("计时"), QStringLiteral("Timing"));
    case Tab::schedule:
        return L::pick(QStringLiteral("作息"), QStringLiteral("Hours"));
    case Tab::breakTab:
        return L::pick(QStringLiteral("休息"), QStringLiteral("Break"));
    case Tab::reminders:
        return L::pick(QStringLiteral("提醒"), QStringLiteral("Reminders"));
    case Tab::about:
        return L::pick(QStringLiteral("关于"), QStringLiteral("About"));
    }
    return {};
}

QString SettingsView::symbol(Tab tab)
{
    switch (tab) {
    case Tab::system:
        return QStringLiteral("gearshape");
    case Tab::rhythm:
        return QStringLiteral("timer");
    case Tab::schedule:
        return QStringLiteral("calendar.badge.clock");
    case Tab::breakTab:
        return QStringLiteral("cup.and.saucer.fill");
    case Tab::reminders:
        return QStringLiteral("text.bubble");
    case Tab::about:
        return QStringLiteral("info.circle");
    }
    return {};
}

SettingsView::SettingsView(const SettingsServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_tabBar(new QTabBar(this)), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("settingsWindow"));
    // The language is in force before the first text is chosen.
    L::lang = m_services.state->config().language;

    m_tabBar->setObjectName(QStringLiteral("settingsTabs"));
    m_tabBar->setExpanding(false);
    m_tabBar->setDrawBase(false);
    m_tabBar->setDocumentMode(true);
    m_tabBar->setIconSize(QSize(16, 16));
    HandCursor::apply(m_tabBar);
    for (Tab tab : kTabs)
        m_tabBar->addTab(title(tab));
    m_layout->setContentsMargins(0, 8, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_tabBar, 0, Qt::AlignHCenter);
    m_layout->setAlignment(Qt::AlignTop);

    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        // The bar reports -1 when it has no current tab; any index outside kTabs is ignored.
        if (index >= 0 && index < int(std::size(kTabs)))
            setCurrentTab(kTabs[index]);
    });
    const auto next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    connect(next, &QShortcut::activated, this, [this] { stepTab(1); });
    // Two sequences go back one tab, Backtab with and without Shift held, so either form of the
    // key reaches it.
    const auto previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
    connect(previous, &QShortcut::activated, this, [this] { stepTab(-1); });
    const auto previousAlt = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Backtab), this);
    connect(previousAlt, &QShortcut::activated, this, [this] { stepTab(-1); });

    // Every configuration change, not only a change of language, lands in applyLanguage and
    // refreshes the page.
    connect(m_services.state, &AppState::configChanged, this, &SettingsView::applyLanguage);
    // Colours drawn into pictures and style sheets are drawn again in the new appearance.
    LookWatcher::follow(this, [this] {
        retitle();
        if (m_page) {
            m_page->refresh();
            SymbolButton::retintAll(m_page);
        }
    });
    connect(qApp, &QGuiApplication::screenAdded, this, &SettingsView::updateHeightCap);
    connect(qApp, &QGuiApplication::screenRemoved, this, &SettingsView::updateHeightCap);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, &SettingsView::updateHeightCap);

    retitle();
    // Follows the available geometry of the screen the widget is on now, if there is one.
    followScreen(screen());
    // The cap is set before showPage, whose fitHeight reads it.
    m_maxContentHeight =
        heightCap(screen() ? std::optional<int>(screen()->availableGeometry().height()) : std::nullopt);
    showPage();
}

// QWidget's destructor deletes children only after the members are destroyed, so the explicit
// delete runs the page's destructor first.
SettingsView::~SettingsView()
{
    // The page goes first, while the services it was given are still here.
    delete m_page;
}

void SettingsView::setCurrentTab(Tab tab)
{
    // Choosing the shown tab again keeps the page and its state instead of rebuilding it.
    if (tab == m_tab)
        return;
    m_tab = tab;
    {
        // Blocked, so setting the index does not come back through currentChanged.
        const QSignalBlocker blocker(m_tabBar);
        m_tabBar->setCurrentIndex(
            int(std::find(std::begin(kTabs), std::end(kTabs), tab) - std::begin(kTabs)));
    }
    showPage();
}

void SettingsView::stepTab(int step)
{
    const int count = int(std::size(kTabs));
    const int index = int(std::find(std::begin(kTabs), std::end(kTabs), m_tab) - std::begin(kTabs));
    // Wraps around: with 6 tabs, index 0 stepping −1 gives (0 − 1 + 6) % 6 = 5, and index 5
    // stepping +1 gives 0.
    setCurrentTab(kTabs[(index + step + count) % count]);
}

void SettingsView::showPage()
{
    // The page shown before goes at once, with whatever it was doing (a recording, an
    // open popover).
    delete m_page;
    m_page = createPage(m_tab, m_services, this);
    if (m_page) {
        // Index 1 is just below the tab bar, and stretch 1 gives the page the room beneath it.
        m_layout->insertWidget(1, m_page, 1);
        // The view filters the page's LayoutRequest events so it can fit the height again.
        m_page->installEventFilter(this);
        // A page's rows live in its scroll view's content, whose changes do not reach
        // the page's own layout: watch the content too.
        if (QWidget* content = m_page->findChild<QWidget*>(QStringLiteral("pageContent")))
            content->installEventFilter(this);
        m_page->show();
    }
    fitHeight();
}

void SettingsView::fitHeight()
{
    int height = m_layout->contentsMargins().top() + m_tabBar->sizeHint().height();
    if (m_page)
        height += m_page->sizeHint().height();
    // A fixed size: the width is always kWidth and the height is the sum above cut at
    // m_maxContentHeight, so a taller page scrolls in its own scroll view.
    setFixedSize(kWidth, std::min(height, m_maxContentHeight));
}

void SettingsView::applyLanguage()
{
    // Taken again on any configuration change, so texts chosen by L::pick follow the new language.
    L::lang = m_services.state->config().language;
    retitle();
    if (m_page)
        m_page->refresh();
}

void SettingsView::retitle()
{
    setWindowTitle(L::pick(QStringLiteral("设置"), QStringLiteral("Settings")));
    const QColor color = Palette::current().primary(0.8);
    // Tab icons are pixmaps in a colour of the current palette, so they are drawn again here along
    // with the titles.
    for (int index = 0; index < int(std::size(kTabs)); ++index) {
        m_tabBar->setTabText(index, title(kTabs[index]));
        m_tabBar->setTabIcon(index,
                             QIcon(Symbol::pixmap(symbol(kTabs[index]), 16, color, devicePixelRatioF())));
    }
}

void SettingsView::updateHeightCap()
{
    QScreen* current = screen();
    // The window may have moved to another screen, so the screen it follows is chosen again first.
    followScreen(current);
    m_maxContentHeight =
        heightCap(current ? std::optional<int>(current->availableGeometry().height()) : std::nullopt);
    fitHeight();
}

void SettingsView::followScreen(QScreen* screen)
{
    // Dropping the old connections leaves only the current screen's geometry changes watched.
    for (const QMetaObject::Connection& connection : std::as_const(m_screenConnections))
        disconnect(connection);
    m_screenConnections.clear();
    if (screen) {
        m_screenConnections << connect(screen, &QScreen::availableGeometryChanged, this,
                                       &SettingsView::updateHeightCap);
    }
}

void SettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The native window may exist only once shown; UniqueConnection keeps a repeated show from
    // connecting twice.
    if (QWindow* window = windowHandle()) {
        connect(window, &QWindow::screenChanged, this, &SettingsView::updateHeightCap, Qt::UniqueConnection);
    }
    updateHeightCap();
}

bool SettingsView::eventFilter(QObject* watched, QEvent* event)
{
    // A row that appears or goes changes the page's wish: the window follows once the
    // layout has taken the change. The scroll view between the content and the page
    // keeps its old wish until told.
    if (event->type() == QEvent::LayoutRequest && m_page) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Each widget from the changed one up to the page, the scroll view included, is told that
        // its size hint changed.
        if (widget && widget != m_page && m_page->isAncestorOf(widget)) {
            for (QWidget* between = widget->parentWidget(); between && between != m_page;
                 between = between->parentWidget())
                between->updateGeometry();
        }
        // Queued, so the height is measured after the layout has handled the request; several
        // requests in a row each queue a fit.
        if (widget == m_page || (widget && m_page->isAncestorOf(widget)))
            QMetaObject::invokeMethod(this, &SettingsView::fitHeight, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}
