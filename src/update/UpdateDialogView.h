#pragma once

#include "update/MarkdownWebView.h"

#include <QList>
#include <QWidget>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedLayout;
class UpdateChecker;

// The update window's content. The version view offers the new version with its notes:
// skip it, be reminded later, or install. Once installing, the download view shows the
// progress with "Cancel", and "Install & Restart" when the verified file is ready. All of
// it is read from the checker whenever it reports a change; every button calls it.
class UpdateDialogView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 520;

    UpdateDialogView(UpdateChecker& updater, MarkdownWebView::LinkOpener openLink, QWidget* parent = nullptr);

    // Takes the colours of the present look (light or dark) and the texts of the present
    // language.
    void restyle();
    // The height the current view needs at the dialog's width.
    int contentHeight() const;
    bool showsDownloadView() const;

    // Bytes as the size line writes them ("1.2 MB").
    static QString byteCount(qint64 bytes);

Q_SIGNALS:
    void contentHeightChanged(int height);

protected:
    bool event(QEvent* event) override;

private:
    QWidget* buildAvailableView(MarkdownWebView::LinkOpener openLink);
    QWidget* buildDownloadView();
    QWidget* header(QWidget* parent, QLabel* title, int spacing, QWidget* below);
    QWidget* divider(QWidget* parent);
    void refresh();
    void reportHeight();

    UpdateChecker& m_updater;
    QStackedLayout* m_stack;
    QWidget* m_availableView;
    QWidget* m_downloadView;
    QLabel* m_availableTitle = nullptr;
    QLabel* m_versionLine = nullptr;
    QWidget* m_notesFrame = nullptr;
    QFrame* m_notesBorder = nullptr;
    MarkdownWebView* m_notes = nullptr;
    QWidget* m_lines = nullptr;
    QLabel* m_errorLine = nullptr;
    QLabel* m_noChecksumLine = nullptr;
    QLabel* m_noMachineLine = nullptr;
    QPushButton* m_skipButton = nullptr;
    QPushButton* m_remindButton = nullptr;
    QPushButton* m_installButton = nullptr;
    QLabel* m_downloadTitle = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_sizeLine = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_installRestartButton = nullptr;
    QList<QWidget*> m_dividers;
    int m_reportedHeight = -1;
};
