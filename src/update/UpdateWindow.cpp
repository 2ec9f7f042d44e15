#include "update/UpdateWindow.h"

#include "model/L.h"
#include "update/UpdateDialogView.h"
#include "widgets/LookWatcher.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

UpdateWindow::UpdateWindow(UpdateChecker& updater, MarkdownWebView::LinkOpener openLink, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("updateWindow"));
    // Chosen when the window is made and when the language changes; a window brought to
    // the front keeps it.
    const auto retitle = [this] {
        setWindowTitle(L::pick(QStringLiteral("发现新版本"), QStringLiteral("New Version Available")));
    };
    retitle();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_dialog = new UpdateDialogView(updater, std::move(openLink), this);
    layout->addWidget(m_dialog, 0, Qt::AlignTop);
    setFixedSize(kWidth, kInitialHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // After the report has returned, like a layout pass would.
    connect(m_dialog, &UpdateDialogView::contentHeightChanged, this,
            [this](int height) { QTimer::singleShot(0, this, [this, height] { applyHeight(height); }); });
    LookWatcher::follow(this, [this, retitle] {
        retitle();
        m_dialog->restyle();
    });
    const int initial = m_dialog->contentHeight();
    QTimer::singleShot(0, this, [this, initial] { applyHeight(initial); });
}

std::optional<int> UpdateWindow::heightRule(int currentHeight, double reportedHeight)
{
    if (!(reportedHeight > 1) || std::abs(currentHeight - reportedHeight) <= 0.5)
        return std::nullopt;
    return static_cast<int>(std::lround(reportedHeight));
}

void UpdateWindow::applyHeight(int reportedHeight)
{
    // A new fixed size keeps the top-left corner: the window grows or shrinks downwards.
    if (const std::optional<int> height = heightRule(this->height(), reportedHeight))
        setFixedSize(kWidth, *height);
}
