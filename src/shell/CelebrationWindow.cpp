/*
 * Shows a badge celebration as a frameless, always-on-top tool card, centred on the screen under
 * the cursor and dismissed by a click or after kShowMilliseconds. present closes the previous card
 * before making a new one and keeps the newest in m_window. The card deletes itself when closed.
 * Its dismiss runs the caller's callback at most once before closing.
 */
#include "shell/CelebrationWindow.h"
#include "widgets/HandCursor.h"

#include "core/model/L.h"
#include "widgets/Labels.h"
#include "widgets/Palette.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

class CelebrationCard final : public QWidget {
public:
    // Tool window plus WA_ShowWithoutActivating keeps the card from taking focus from the user's
    // window; isTotal picks the total-badge wording over the ordinary one.
    CelebrationCard(const Badge& badge, std::function<void()> onDismiss)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
          m_onDismiss(std::move(onDismiss))
    {
        setObjectName(QStringLiteral("celebration"));
        setAttribute(Qt::WA_DeleteOnClose);
        setAttribute(Qt::WA_ShowWithoutActivating);
        HandCursor::apply(this);
        const Palette palette = Palette::current();
        const int days = static_cast<int>(badge.days);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(32, 28, 32, 28);
        layout->setSpacing(10);
        layout->addWidget(Labels::text(badge.icon, 64, QFont::Normal, palette.primary(), this));
        layout->addWidget(Labels::text(badge.isTotal ? L::totalBadgeName(days) : L::badgeName(days), 22,
                                       QFont::Bold, palette.color(NamedColor::green), this));
        QLabel* description = Labels::text(badge.isTotal ? L::totalBadgeDesc(days) : L::badgeDesc(days), 13,
                                           QFont::Normal, palette.primary(0.7), this);
        description->setWordWrap(true);
        layout->addWidget(description);
        // With the width fixed, the wrapped description sets the height that adjustSize measures
        // in present.
        setFixedWidth(300);
    }

    void dismiss()
    {
        // Emptying m_onDismiss before the call means a click followed by the timer, or a re-entry
        // from the callback, runs it only once.
        if (auto callback = std::exchange(m_onDismiss, nullptr))
            callback();
        QWidget::close();
    }

protected:
    void mousePressEvent(QMouseEvent*) override { dismiss(); }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const Palette palette = Palette::current();
        // The border is inset half a pixel so the one-pixel line falls on pixel centres.
        painter.fillRect(rect(), palette.isDark() ? QColor(0x2b, 0x2b, 0x2e) : QColor(0xfb, 0xfb, 0xfd));
        painter.setPen(palette.color(Tint{NamedColor::green, 0.5}));
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    std::function<void()> m_onDismiss;
};

} // namespace

CelebrationWindow::~CelebrationWindow()
{
    delete m_window;
}

void CelebrationWindow::present(const Badge& badge, std::function<void()> onDismiss)
{
    close();
    // With no screen at all nothing is shown, and onDismiss is dropped without ever running.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    auto* card = new CelebrationCard(badge, std::move(onDismiss));
    card->adjustSize();
    // For a 300×120 card on a 1920×1040 area at the origin, the centres are (149,59) and
    // (959,519), so the card's top-left is (810,460).
    QRect frame(QPoint(), card->size());
    frame.moveCenter(screen->availableGeometry().center());
    card->move(frame.topLeft());
    card->show();
    m_window = card;
    QPointer<CelebrationCard> guard(card);
    // The timer is tied to the card's lifetime; the guard also skips a card already gone.
    QTimer::singleShot(kShowMilliseconds, card, [guard] {
        if (guard)
            guard->dismiss();
    });
}

void CelebrationWindow::close()
{
    // This bypasses dismiss, so a card replaced by present or closed here never runs its callback.
    if (m_window)
        m_window->close();
}
