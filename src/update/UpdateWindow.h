#pragma once

#include "update/MarkdownWebView.h"

#include <QWidget>

#include <optional>

class UpdateChecker;
class UpdateDialogView;

// The update dialog's own window: 520 wide, titled and closable but not resizable by the
// user. Its height follows the dialog's content, the top edge staying where it is. It
// follows a change of appearance or language at once.
class UpdateWindow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 520;
    static constexpr int kInitialHeight = 420;

    UpdateWindow(UpdateChecker& updater, MarkdownWebView::LinkOpener openLink, QWidget* parent = nullptr);

    UpdateDialogView& dialog() const { return *m_dialog; }

    // The new content height for a reported one: none when the report is not above 1 or
    // within half a pixel of the present height.
    static std::optional<int> heightRule(int currentHeight, double reportedHeight);

private:
    void applyHeight(int reportedHeight);

    UpdateDialogView* m_dialog;
};
