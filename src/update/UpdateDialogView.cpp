/*
 * Builds the update window's content: two views in one vertical layout, with one shown and the
 * other hidden. The version view holds a header, the release notes, notice lines and the skip,
 * remind and install buttons. The download view holds a progress bar, a size line and Cancel or
 * Install & Restart. refresh sets every text, visibility and enabled state from the UpdateChecker
 * each time it emits statusChanged. restyle recolours from the current Palette, then calls
 * refresh. Buttons only call the checker, and their effects come back through statusChanged. After
 * each refresh, and after each layout or show event, the needed height is measured and sent
 * through contentHeightChanged when it has changed.
 */
#include "update/UpdateDialogView.h"

#include "model/L.h"
#include "update/core/UpdateChecker.h"
#include "widgets/Fonts.h"
#include "widgets/HandCursor.h"
#include "widgets/Labels.h"
#include "widgets/Palette.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {
// The left and right margin of every row, so the header, notes, notices and buttons line up. The
// header also uses it on all four sides.
constexpr int kMargin = 20;
constexpr int kButtonPadding = 14;
constexpr int kIconSize = 56;

// Colours are set by `restyle()`, when the dialog is built and after every change of look.
QLabel* leadingLabel(const QFont& font, QWidget* parent)
{
    // Only the font's pixel size and weight are used. The text arrives later from refresh.
    QLabel* label = Labels::text(QString(), font.pixelSize(), static_cast<QFont::Weight>(font.weight()),
                                 QColor(), parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QLabel* wrappedLine(const QString& objectName, QWidget* parent)
{
    QLabel* label = leadingLabel(Fonts::system(11), parent);
    label->setObjectName(objectName);
    // Wrapping lets a long error or platform key make the label taller, and contentHeight picks
    // that up through height-for-width.
    label->setWordWrap(true);
    return label;
}

void tint(QLabel* label, const QColor& color)
{
    // Only WindowText changes, and the label's other palette roles keep their values.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

QPushButton* button(const QString& objectName, bool prominent, QWidget* parent)
{
    auto* result = new QPushButton(parent);
    result->setObjectName(objectName);
    result->setAutoDefault(false);
    result->setDefault(prominent);
    HandCursor::apply(result);
    return result;
}

QString prominentStyle(const Palette& palette)
{
    // Pressed uses the accent made darker by factor 120, so a value of 240 becomes 200. The
    // disabled colours are written with HexArgb, so whatever alpha primary(0.12) and primary(0.4)
    // carry reaches the style sheet.
    const QColor accent = palette.color(NamedColor::blue);
    return QStringLiteral("QPushButton { background-color: %1; color: white; border: none; "
                          "border-radius: 5px; padding: 4px 14px; }"
                          "QPushButton:pressed { background-color: %2; }"
                          "QPushButton:disabled { background-color: %3; color: %4; }")
        .arg(accent.name(), accent.darker(120).name(), palette.primary(0.12).name(QColor::HexArgb),
             palette.primary(0.4).name(QColor::HexArgb));
}

// Button titles are plain text: "&" is a letter here, not a keyboard mnemonic.
void setTitle(QPushButton* button, const QString& title)
{
    button->setText(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
}

QWidget* buttonRow(QWidget* parent, QHBoxLayout** layoutOut)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    // Vertical padding kButtonPadding above and below the buttons, and kMargin at the sides.
    layout->setContentsMargins(kMargin, kButtonPadding, kMargin, kButtonPadding);
    *layoutOut = layout;
    return row;
}
} // namespace

UpdateDialogView::UpdateDialogView(UpdateChecker& updater, MarkdownWebView::LinkOpener openLink,
                                   QWidget* parent)
    : QWidget(parent), m_updater(updater)
{
    setObjectName(QStringLiteral("updateDialog"));
    setFixedWidth(kWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // With no spacing, the gaps between parts come only from explicit margins and spacings.
    layout->setSpacing(0);
    m_availableView = buildAvailableView(std::move(openLink));
    m_downloadView = buildDownloadView();
    layout->addWidget(m_availableView);
    layout->addWidget(m_downloadView);
    // The stretch keeps the content at the top when the widget is taller than it needs.
    layout->addStretch(1);
    connect(&m_updater, &UpdateStatus::statusChanged, this, &UpdateDialogView::refresh);
    // restyle ends in refresh, so the first texts, the choice of view and the first height report
    // happen here. Every m_* widget must exist before this call.
    restyle();
}

// Icon on the left, with title over `below` (the version line or the progress details) on the
// right. The column gets stretch 1, so the texts take the remaining width.
QWidget* UpdateDialogView::header(QWidget* parent, QLabel* title, int spacing, QWidget* below)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(14);
    auto* icon = new QLabel(row);
    icon->setObjectName(QStringLiteral("appIcon"));
    icon->setFixedSize(kIconSize, kIconSize);
    QIcon appIcon = QApplication::windowIcon();
    // Falls back to the theme icon when the application has no window icon. If that is null too,
    // the label stays blank.
    if (appIcon.isNull())
        appIcon = QIcon::fromTheme(QStringLiteral("restbeacon"));
    icon->setPixmap(appIcon.pixmap(kIconSize, kIconSize));
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(spacing);
    column->addWidget(title);
    column->addWidget(below);
    layout->addLayout(column, 1);
    return row;
}

QWidget* UpdateDialogView::divider(QWidget* parent)
{
    // A 1-pixel frame whose colour is its style-sheet background. It is kept in m_dividers so
    // restyle can recolour it.
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("divider"));
    line->setFixedHeight(1);
    m_dividers.append(line);
    return line;
}

QWidget* UpdateDialogView::buildAvailableView(MarkdownWebView::LinkOpener openLink)
{
    auto* view = new QWidget(this);
    view->setObjectName(QStringLiteral("availableView"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_availableTitle = leadingLabel(Fonts::system(13, QFont::DemiBold), view);
    m_availableTitle->setObjectName(QStringLiteral("availableTitle"));
    m_versionLine = leadingLabel(Fonts::system(11), view);
    m_versionLine->setObjectName(QStringLiteral("versionLine"));
    layout->addWidget(header(view, m_availableTitle, 4, m_versionLine));

    m_notesFrame = new QWidget(view);
    auto* notesPadding = new QHBoxLayout(m_notesFrame);
    notesPadding->setContentsMargins(kMargin, 0, kMargin, 0);
    m_notesBorder = new QFrame(m_notesFrame);
    m_notesBorder->setObjectName(QStringLiteral("notesBorder"));
    // The fixed height of 260 makes long notes scroll inside the browser instead of making the
    // window taller.
    m_notesBorder->setFixedHeight(260);
    auto* notesInside = new QVBoxLayout(m_notesBorder);
    notesInside->setContentsMargins(6, 6, 6, 6);
    m_notes = new MarkdownWebView(std::move(openLink), m_notesBorder);
    notesInside->addWidget(m_notes);
    notesPadding->addWidget(m_notesBorder);
    layout->addWidget(m_notesFrame);

    // Lines of ours: why the last download failed, and why a release cannot be installed.
    // Hidden together when none applies, so the divider then stands 16 below the content.
    m_lines = new QWidget(view);
    auto* linesLayout = new QVBoxLayout(m_lines);
    // A top margin of 10 separates the notices from the notes. The bottom is 0 because the
    // 16-pixel spacing follows.
    linesLayout->setContentsMargins(kMargin, 10, kMargin, 0);
    linesLayout->setSpacing(6);
    m_errorLine = wrappedLine(QStringLiteral("errorLine"), m_lines);
    m_noChecksumLine = wrappedLine(QStringLiteral("noChecksumLine"), m_lines);
    m_noMachineLine = wrappedLine(QStringLiteral("noMachineLine"), m_lines);
    linesLayout->addWidget(m_errorLine);
    linesLayout->addWidget(m_noChecksumLine);
    linesLayout->addWidget(m_noMachineLine);
    layout->addWidget(m_lines);

    layout->addSpacing(16);
    layout->addWidget(divider(view));

    QHBoxLayout* buttons = nullptr;
    layout->addWidget(buttonRow(view, &buttons));
    m_skipButton = button(QStringLiteral("skipButton"), false, view);
    m_remindButton = button(QStringLiteral("remindButton"), false, view);
    m_installButton = button(QStringLiteral("installButton"), true, view);
    buttons->addWidget(m_skipButton);
    buttons->addStretch(1);
    buttons->addWidget(m_remindButton);
    buttons->addWidget(m_installButton);
    // Skip asks the checker to record the version, then to close. What the view shows next comes
    // back through statusChanged.
    connect(m_skipButton, &QPushButton::clicked, this, [this] {
        m_updater.skipVersion();
        m_updater.closeUpdateWindow();
    });
    // Remind Me Later only closes the window and records nothing.
    connect(m_remindButton, &QPushButton::clicked, this, [this] { m_updater.closeUpdateWindow(); });
    // Install only starts the download. The switch to the download view follows from the next
    // statusChanged, not from here.
    connect(m_installButton, &QPushButton::clicked, this, [this] { m_updater.downloadUpdate(); });
    return view;
}

QWidget* UpdateDialogView::buildDownloadView()
{
    auto* view = new QWidget(this);
    view->setObjectName(QStringLiteral("downloadView"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_downloadTitle = leadingLabel(Fonts::system(13, QFont::DemiBold), view);
    m_downloadTitle->setObjectName(QStringLiteral("downloadTitle"));
    auto* details = new QWidget(view);
    auto* detailsLayout = new QVBoxLayout(details);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    detailsLayout->setSpacing(6);
    m_progress = new QProgressBar(details);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    // The bar shows no text, since the size line below carries the numbers.
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(8);
    // Monospaced digits keep the size line from shifting as the counts change.
    m_sizeLine = leadingLabel(Fonts::monospaced(10), details);
    m_sizeLine->setObjectName(QStringLiteral("sizeLine"));
    detailsLayout->addWidget(m_progress);
    detailsLayout->addWidget(m_sizeLine);
    layout->addWidget(header(view, m_downloadTitle, 6, details));
    layout->addWidget(divider(view));

    QHBoxLayout* buttons = nullptr;
    layout->addWidget(buttonRow(view, &buttons));
    m_cancelButton = button(QStringLiteral("cancelButton"), false, view);
    m_installRestartButton = button(QStringLiteral("installRestartButton"), true, view);
    // The stretch comes first, so both buttons sit at the right edge.
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_installRestartButton);
    // Cancel stops the download and closes the window in one click.
    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        m_updater.cancelDownload();
        m_updater.closeUpdateWindow();
    });
    connect(m_installRestartButton, &QPushButton::clicked, this,
            [this] { m_updater.closeWindowAndInstall(); });
    return view;
}

// The download view is used from the start of a download and stays after it completes. Otherwise
// the version view is shown.
bool UpdateDialogView::showsDownloadView() const
{
    return m_updater.isDownloading() || m_updater.downloadComplete();
}

// A fixed US English locale and SI units (powers of 1000) with one decimal, whatever the user's
// locale: 1234567 bytes gives "1.2 MB".
QString UpdateDialogView::byteCount(qint64 bytes)
{
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

int UpdateDialogView::contentHeight() const
{
    // activate() carries out pending layout work now, so widgets just shown or hidden are counted
    // in this measurement. Wrapped labels make height depend on width, so the height at kWidth is
    // used when the layout reports that. Otherwise the size hint is used.
    layout()->activate();
    return layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(kWidth)
                                         : layout()->totalSizeHint().height();
}

void UpdateDialogView::restyle()
{
    const Palette palette = Palette::current();
    for (QLabel* title : {m_availableTitle, m_downloadTitle})
        tint(title, palette.primary());
    for (QLabel* secondary : {m_versionLine, m_sizeLine})
        tint(secondary, palette.primary(0.55));
    tint(m_errorLine, palette.color(NamedColor::red));
    for (QLabel* line : {m_noChecksumLine, m_noMachineLine})
        tint(line, palette.primary(0.6));
    // HexArgb keeps whatever alpha the palette colour carries, which a plain #rrggbb name would
    // drop.
    for (QWidget* line : std::as_const(m_dividers))
        line->setStyleSheet(
            QStringLiteral("background-color: %1;").arg(palette.primary(0.12).name(QColor::HexArgb)));
    // The #notesBorder selector keeps the border on this frame alone. A bare QFrame rule would
    // cascade to the browser inside it.
    m_notesBorder->setStyleSheet(QStringLiteral("#notesBorder { border: 1px solid %1; border-radius: 8px; }")
                                     .arg(palette.primary(0.15).name(QColor::HexArgb)));
    for (QPushButton* prominent : {m_installButton, m_installRestartButton})
        prominent->setStyleSheet(prominentStyle(palette));
    // The notes page has its colours written into its HTML, so it must be rebuilt as well.
    m_notes->restyle();
    // refresh rewrites every text, which a language change also needs, and reports the height.
    refresh();
}

void UpdateDialogView::refresh()
{
    const bool download = showsDownloadView();
    m_availableView->setVisible(!download);
    // Exactly one of the two views is visible at a time.
    m_downloadView->setVisible(download);

    m_availableTitle->setText(L::pick(QStringLiteral("发现新版本"), QStringLiteral("New Version Available")));
    m_versionLine->setText(
        L::updateVersionInfo(m_updater.latestVersion().value_or(QString()), m_updater.appVersion()));
    const QString notes = m_updater.releaseNotes().value_or(QString());
    // Without notes the whole frame, border included, is hidden. setNotes is skipped, so the
    // browser keeps its previous page out of sight.
    m_notesFrame->setVisible(!notes.isEmpty());
    if (!notes.isEmpty())
        m_notes->setNotes(notes);
    // Network and file texts are shown as they are, never as markup.
    const std::optional<QString> error = m_updater.checkError();
    m_errorLine->setText(error.value_or(QString()));
    // An error that is present but empty counts as none.
    m_errorLine->setVisible(error.has_value() && !error->isEmpty());
    // Each line only for the release it is true of: whatever a running check may find,
    // the offered release keeps its checksum until a source names that release again.
    const bool offered = m_updater.latestVersion().has_value();
    const bool forThisMachine = m_updater.hasReleaseForThisMachine();
    m_noChecksumLine->setText(
        L::pick(QStringLiteral("此版本未发布校验值，无法在此安装。"),
                QStringLiteral("This release publishes no checksum and cannot be installed here.")));
    // This notice needs a release for this machine, and the next one needs the opposite, so at
    // most one of the two shows.
    m_noChecksumLine->setVisible(offered && forThisMachine && !m_updater.expectedSHA256());
    m_noMachineLine->setText(
        L::pick(
            QStringLiteral("此版本没有适用于本机（%1）的程序，无法在此安装。"),
            QStringLiteral("This release has no program for this machine (%1) and cannot be installed here."))
            .arg(m_updater.platformKey()));
    m_noMachineLine->setVisible(offered && !forThisMachine);
    // isHidden, not isVisible: while m_lines itself is hidden, isVisible is false for every label,
    // so the wrapper could never be shown again.
    m_lines->setVisible(!m_errorLine->isHidden() || !m_noChecksumLine->isHidden() ||
                        !m_noMachineLine->isHidden());
    // canInstall alone decides. The notices above are set on their own and do not affect it.
    m_installButton->setEnabled(m_updater.canInstall());
    setTitle(m_skipButton, L::pick(QStringLiteral("跳过此版本"), QStringLiteral("Skip This Version")));
    setTitle(m_remindButton, L::pick(QStringLiteral("稍后提醒"), QStringLiteral("Remind Me Later")));
    setTitle(m_installButton, L::pick(QStringLiteral("立即更新"), QStringLiteral("Install Update")));

    const bool complete = m_updater.downloadComplete();
    m_downloadTitle->setText(
        complete ? L::pick(QStringLiteral("下载完成，准备安装"), QStringLiteral("Ready to install"))
                 : L::pick(QStringLiteral("正在下载更新..."), QStringLiteral("Downloading update...")));
    const qint64 total = m_updater.totalBytes();
    // A total below 1 means no length is known. Once complete, the range is set again, so the bar
    // leaves its busy state.
    if (!complete && total < 1) {
        // No length announced: the bar shows activity instead of a fraction.
        m_progress->setRange(0, 0);
    } else {
        m_progress->setRange(0, 1000);
        // The fraction is clamped to 0–1 and scaled to 0–1000, with any decimal part dropped:
        // 0.4237 gives 423.
        m_progress->setValue(static_cast<int>(std::clamp(m_updater.downloadProgress(), 0.0, 1.0) * 1000));
    }
    // Shown only while downloading with a known total. Its text is still set every time.
    m_sizeLine->setVisible(!complete && total >= 1);
    m_sizeLine->setText(byteCount(m_updater.downloadedBytes()) + QStringLiteral(" / ") + byteCount(total));
    // Cancel shows before completion and Install & Restart after, never both.
    m_cancelButton->setVisible(!complete);
    setTitle(m_cancelButton, L::pick(QStringLiteral("取消"), QStringLiteral("Cancel")));
    m_installRestartButton->setVisible(complete);
    setTitle(m_installRestartButton,
             L::pick(QStringLiteral("安装并重启"), QStringLiteral("Install & Restart")));

    // Measured last, after every visibility change above, so the height includes them.
    reportHeight();
}

bool UpdateDialogView::event(QEvent* event)
{
    // The base handling runs first, so a layout request has been carried out before the height is
    // measured.
    const bool handled = QWidget::event(event);
    // Fonts and styles settle when the window is shown; the height follows them too.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
        reportHeight();
    return handled;
}

void UpdateDialogView::reportHeight()
{
    const int height = contentHeight();
    // Emits only on change. m_reportedHeight starts at -1, so the first real measurement is always
    // sent.
    if (height != m_reportedHeight) {
        m_reportedHeight = height;
        Q_EMIT contentHeightChanged(height);
    }
}
