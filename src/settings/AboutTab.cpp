/*
 * Builds the settings page that shows the program's icon, name, version and description, with
 * optional update controls, donate and GitHub links, and a footer. The constructor creates the
 * widgets and layouts once and then calls refresh(). refresh() sets every text, colour and pixmap
 * from the current palette and language, and ends in updateStatus(). updateStatus() mirrors
 * UpdateStatus onto the check button, the update notice and the error label, and also runs on
 * every statusChanged. The update widgets exist only when the services provide an updates object,
 * and each link only when its address is a valid URL.
 */
#include "settings/AboutTab.h"

#include "engine/UpdateStatus.h"
#include "model/BuildInfo.h"
#include "model/L.h"
#include "settings/ButtonSpinner.h"
#include "settings/SettingsRows.h"
#include "widgets/DonateLink.h"
#include "widgets/Fonts.h"
#include "widgets/HandCursor.h"
#include "widgets/Palette.h"
#include "widgets/Symbol.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QLabel* plainLabel(QWidget* parent, const QString& name, const QFont& font)
{
    // Labels are plain text, so their strings are never read as rich text.
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(font);
    return label;
}

void setTextColor(QWidget* widget, const QColor& color)
{
    // Replaces any earlier style sheet on the widget. HexArgb keeps the alpha, so the palette's
    // translucent shades show through.
    widget->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
}

// The program's icon at 80 × 80, its corners rounded.
QPixmap roundedIcon(qreal ratio)
{
    const int side = 80;
    const QPixmap source = QApplication::windowIcon().pixmap(QSize(side, side), ratio);
    // With no window icon the result is a null pixmap, and the icon label stays empty.
    if (source.isNull())
        return {};
    // The backing store is in device pixels while drawing uses logical units. At a ratio of 2 the
    // pixmap is 160 × 160 but lays out as 80 × 80.
    QPixmap result(QSize(side, side) * ratio);
    result.fill(Qt::transparent);
    result.setDevicePixelRatio(ratio);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    // The 18-unit corner radius is in logical units, so it scales with the ratio.
    clip.addRoundedRect(QRectF(0, 0, side, side), 18, 18);
    painter.setClipPath(clip);
    painter.drawPixmap(QRectF(0, 0, side, side), source, QRectF(source.rect()));
    return result;
}
} // namespace

QUrl AboutTab::repositoryUrl()
{
    // The address compiled into the build goes through the same check as any other text.
    return repositoryUrl(QStringLiteral(RESTBEACON_GITHUB_URL));
}

QUrl AboutTab::repositoryUrl(const QString& text)
{
    // Only absolute http or https URLs with a host pass. For example, "github.com/x" has no scheme
    // and yields an empty URL, which hides the GitHub link.
    const QUrl url(text, QUrl::StrictMode);
    const bool web = url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
    if (!url.isValid() || !web || url.host().isEmpty())
        return {};
    return url;
}

AboutTab::AboutTab(SettingsServices& services, QWidget* parent) : SettingsPage(parent), m_services(services)
{
    setObjectName(QStringLiteral("aboutTab"));
    QVBoxLayout* page = SettingsRows::scrollingPage(this, 16);
    page->setSpacing(14);
    page->setAlignment(Qt::AlignHCenter);

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("appIcon"));
    m_icon->setFixedSize(80, 80);
    m_name = plainLabel(this, QStringLiteral("appName"), Fonts::system(17, QFont::Bold));
    m_subtitle = plainLabel(this, QStringLiteral("appSubtitle"), Fonts::system(12));
    m_version = plainLabel(this, QStringLiteral("appVersion"), Fonts::system(11));
    m_version->setContentsMargins(12, 4, 12, 4);
    m_description = plainLabel(this, QStringLiteral("appDescription"), Fonts::system(12));

    page->addSpacing(8);
    page->addWidget(m_icon, 0, Qt::AlignHCenter);
    page->addWidget(m_name, 0, Qt::AlignHCenter);
    page->addWidget(m_subtitle, 0, Qt::AlignHCenter);
    page->addWidget(m_version, 0, Qt::AlignHCenter);
    page->addWidget(m_description, 0, Qt::AlignHCenter);

    // Without an updates service, m_check, m_spinner, m_notice and m_error stay null.
    // updateStatus() then returns before touching them.
    if (m_services.updates) {
        m_check = new QPushButton(this);
        m_check->setObjectName(QStringLiteral("checkForUpdates"));
        m_check->setIconSize(QSize(14, 14));
        HandCursor::apply(m_check);
        connect(m_check, &QPushButton::clicked, this, &AboutTab::checkForUpdates);
        // The spinner is a child of the check button, and updateStatus() switches it on while a
        // check runs.
        m_spinner = new ButtonSpinner(m_check);
        page->addWidget(m_check, 0, Qt::AlignHCenter);

        m_notice = new QToolButton(this);
        m_notice->setObjectName(QStringLiteral("updateNotice"));
        m_notice->setAutoRaise(true);
        m_notice->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_notice->setFont(Fonts::system(12));
        HandCursor::apply(m_notice);
        connect(m_notice, &QToolButton::clicked, this, &AboutTab::openUpdate);
        page->addWidget(m_notice, 0, Qt::AlignHCenter);

        m_error = plainLabel(this, QStringLiteral("updateError"), Fonts::system(11));
        // Wrapping here only has room to work because the label is added without a centring
        // alignment.
        m_error->setWordWrap(true);
        // The whole width of the page, so a long message wraps into lines that fit it
        // rather than into the narrow box a centred label would get.
        page->addWidget(m_error);

        // The page follows every change of the update state, not only the checks it starts itself.
        connect(m_services.updates, &UpdateStatus::statusChanged, this, &AboutTab::updateStatus);
    }

    // Donate · GitHub: each only where the build names its address.
    const auto link = [this](const QString& name, const QUrl& url) {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        button->setAutoRaise(true);
        button->setFont(Fonts::system(12));
        HandCursor::apply(button);
        connect(button, &QToolButton::clicked, this, [url] { QDesktopServices::openUrl(url); });
        return button;
    };
    auto* links = new QHBoxLayout;
    links->setSpacing(6);
    links->addStretch(1);
    // The donate link uses the services' website address and appears only when that URL is valid.
    if (m_services.website.isValid()) {
        m_donate = link(QStringLiteral("donateLink"), m_services.website);
        links->addWidget(m_donate);
    }
    const QUrl repository = repositoryUrl();
    if (repository.isValid()) {
        m_github = link(QStringLiteral("githubLink"), repository);
        m_github->setText(QStringLiteral("GitHub"));
        // The dot separator exists only when both links do, so a single link stands alone between
        // the stretches.
        if (m_donate) {
            m_linkDot = plainLabel(this, QStringLiteral("linkSeparator"), Fonts::system(12));
            m_linkDot->setText(QStringLiteral("·"));
            links->addWidget(m_linkDot);
        }
        links->addWidget(m_github);
    }
    links->addStretch(1);
    page->addLayout(links);

    page->addSpacing(8);
    auto* footer = new QHBoxLayout;
    footer->setSpacing(4);
    m_footerStart = plainLabel(this, QStringLiteral("footerStart"), Fonts::system(11));
    m_heart = new QLabel(this);
    m_heart->setFixedSize(11, 11);
    m_footerEnd = plainLabel(this, QStringLiteral("footerEnd"), Fonts::system(11));
    footer->addStretch(1);
    footer->addWidget(m_footerStart);
    footer->addWidget(m_heart);
    footer->addWidget(m_footerEnd);
    footer->addStretch(1);
    page->addLayout(footer);

    // Runs last, after every widget it fills in exists.
    refresh();
}

void AboutTab::refresh()
{
    // Texts, colours and pixmaps are set here rather than in the constructor, so another call
    // repaints the page without rebuilding it.
    const Palette palette = Palette::current();
    // Uses the widget's device pixel ratio so the icon stays sharp on high-density screens.
    m_icon->setPixmap(roundedIcon(devicePixelRatioF()));
    m_name->setText(QStringLiteral("Restbeacon"));
    setTextColor(m_name, palette.primary());
    m_subtitle->setText(L::pick(QStringLiteral("憩标"), QStringLiteral("Pausewell")));
    setTextColor(m_subtitle, palette.primary(0.6));
    QString version = BuildInfo::current().shortVersion;
    // Falls back to "1.0.0" when the build records no short version.
    if (version.isEmpty())
        version = QStringLiteral("1.0.0");
    m_version->setText(QStringLiteral("v") + version);
    m_version->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; border-radius: 10px; }")
            .arg(palette.primary(0.45).name(QColor::HexArgb), palette.primary(0.08).name(QColor::HexArgb)));
    m_description->setText(L::pick(QStringLiteral("久坐提醒 · 强制休息 · 习惯养成"),
                                   QStringLiteral("Sit Reminder · Forced Break · Habit Building")));
    setTextColor(m_description, palette.primary(0.45));
    // The links and the dot may be null when the build names no address, hence these checks.
    if (m_donate) {
        m_donate->setText(DonateLink::title());
        setTextColor(m_donate, palette.primary(0.85));
    }
    if (m_linkDot)
        setTextColor(m_linkDot, palette.primary(0.25));
    if (m_github)
        setTextColor(m_github, palette.primary(0.85));

    m_footerStart->setText(QStringLiteral("Made with"));
    m_footerEnd->setText(QStringLiteral("for your health"));
    setTextColor(m_footerStart, palette.primary(0.6));
    setTextColor(m_footerEnd, palette.primary(0.6));
    m_heart->setPixmap(Symbol::pixmap(QStringLiteral("heart.fill"), 11,
                                      Palette::withOpacity(palette.color(NamedColor::red), 0.6),
                                      devicePixelRatioF()));
    // Gives the heart image an accessible name, since it is a picture with no text.
    m_heart->setAccessibleName(QStringLiteral("♥"));
    // Runs last so the update widgets take the palette just read.
    updateStatus();
}

void AboutTab::updateStatus()
{
    // Without an updates service no update widgets exist.
    if (!m_services.updates)
        return;
    const UpdateStatus& updates = *m_services.updates;
    const Palette palette = Palette::current();

    const bool checking = updates.isChecking();
    // The button stays disabled while a check runs, and checkForUpdates() also refuses to start a
    // second one.
    m_check->setEnabled(!checking);
    m_check->setText(checking ? L::pick(QStringLiteral("检查中..."), QStringLiteral("Checking..."))
                              : L::pick(QStringLiteral("检查更新"), QStringLiteral("Check for Updates")));
    // While checking, the wheel takes the symbol's place beside the text.
    m_spinner->setSpinning(checking);
    if (!checking)
        m_check->setIcon(QIcon(Symbol::pixmap(QStringLiteral("arrow.triangle.2.circlepath"), 14,
                                              palette.primary(0.85), devicePixelRatioF())));

    const std::optional<QString> latest = updates.latestVersion();
    // The notice shows only when an update is known and its version is given. Its text and style
    // are refreshed whenever a version exists, even while hidden.
    m_notice->setVisible(updates.hasUpdate() && latest.has_value());
    if (latest) {
        const QColor blue = palette.color(NamedColor::blue);
        m_notice->setText(L::updateAvailable(*latest));
        m_notice->setIcon(
            QIcon(Symbol::pixmap(QStringLiteral("arrow.down.circle.fill"), 14, blue, devicePixelRatioF())));
        m_notice->setStyleSheet(
            QStringLiteral(
                "QToolButton { color: %1; background: %2; border-radius: 8px; padding: 8px 16px; }")
                .arg(blue.name(QColor::HexArgb), Palette::withOpacity(blue, 0.1).name(QColor::HexArgb)));
    }

    const std::optional<QString> error = updates.checkError();
    // With no error, the label is hidden and its text cleared.
    m_error->setVisible(error.has_value());
    m_error->setText(error.value_or(QString()));
    setTextColor(m_error, palette.primary(0.45));
}

void AboutTab::checkForUpdates()
{
    // Does nothing without an updates service or while a check is already running.
    if (!m_services.updates || m_services.updates->isChecking())
        return;
    m_services.updates->check(false);
}

// Only the notice's clicks reach this method, and the notice exists only with an updates service,
// so m_services.updates is not null here.
void AboutTab::openUpdate()
{
    // The notice may be stale by the click: no update known any more means look again.
    if (m_services.updates->hasUpdate())
        m_services.updates->showUpdateWindow();
    else
        m_services.updates->check(false);
}
