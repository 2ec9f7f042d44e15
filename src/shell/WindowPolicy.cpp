#include "shell/WindowPolicy.h"

#include "stats/SharePreviewView.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

bool WindowPolicy::isTitledWindow(const Traits& traits)
{
    return traits.visible && !traits.isPanel && !traits.title.isEmpty() && traits.titled;
}

bool WindowPolicy::shouldReturnToTrayOnly(const QList<Traits>& windows)
{
    return std::none_of(windows.cbegin(), windows.cend(), &WindowPolicy::isTitledWindow);
}

WindowPolicy::Traits WindowPolicy::traitsOf(const QWidget& window)
{
    const Qt::WindowType type = window.windowType();
    // The card preview floats over the rest as a picture with a header of its own; its title
    // is only for the desktop's window lists. Like a panel it keeps the program in front of
    // nobody and is not brought forward with the windows.
    const bool panel = type == Qt::Tool || type == Qt::Popup || type == Qt::ToolTip ||
                       type == Qt::SplashScreen || type == Qt::Drawer ||
                       qobject_cast<const SharePreviewView*>(&window);
    return {window.isVisible(), panel, window.windowTitle(),
            !window.windowFlags().testFlag(Qt::FramelessWindowHint)};
}

QList<QWidget*> WindowPolicy::titledWindows()
{
    QList<QWidget*> result;
    const QList<QWidget*> topLevels = QApplication::topLevelWidgets();
    for (QWidget* window : topLevels) {
        if (window->isWindow() && isTitledWindow(traitsOf(*window)))
            result.append(window);
    }
    return result;
}
