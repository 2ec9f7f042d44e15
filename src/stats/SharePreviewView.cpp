/*
 * A window showing a rendered card, with a day navigator above it and a floating bar of copy, save
 * and share buttons. It keeps the shown day both as a QDate and as a yyyy-MM-dd key: step moves
 * the day and re-renders, and relabel redoes the texts and the geometry of every child widget.
 * relabel runs on construction, on look changes, on resize and whenever a confirmation turns on or
 * off, so the layout always follows the current width and height. The height is fitted to the
 * screen's room and cardRect shrinks the card to match. Dialogs are opened through ask, and
 * pending confirmation timers are cancelled in the destructor.
 */
#include "stats/SharePreviewView.h"

#include "engine/AppState.h"
#include "model/AtomicFileWriter.h"
#include "model/L.h"
#include "model/PrivateFile.h"
#include "model/PrivateFolder.h"
#include "model/SystemErrorCause.h"
#include "stats/PreviewButton.h"
#include "stats/ScreenRoom.h"
#include "stats/ShareCardData.h"
#include "stats/ShareCardModel.h"
#include "stats/ShareCardPainter.h"
#include "stats/SoftShadow.h"
#include "stats/StatsPainting.h"
#include "store/Database.h"
#include "widgets/Dialogs.h"
#include "widgets/Fonts.h"
#include "widgets/LookWatcher.h"
#include "widgets/Palette.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QStandardPaths>
#include <QWindow>

#include <algorithm>

namespace {
// Layout of the window in points, from top to bottom; kCardSide is the margin on each side of the
// card at its natural size.
constexpr int kHeaderTop = 24;
constexpr int kHeaderHeight = 20;
constexpr int kNavigatorGap = 12;
constexpr int kNavigatorHeight = 24;
constexpr int kCardSide = 48;
constexpr int kCardTop = 12;
constexpr int kCardBottom = 56;
constexpr int kBarBottom = 16;
constexpr double kBarShadowRadius = 10;
constexpr double kBarShadowOffset = 4;
// Everything but the picture, top to bottom.
constexpr int kChrome =
    kHeaderTop + kHeaderHeight + kNavigatorGap + kNavigatorHeight + kCardTop + kCardBottom;
// A frame the window system has not measured yet is taken to be a title bar with borders.
constexpr int kUnmeasuredFrame = 48;

double naturalCardHeight()
{
    // The card spans the window's width less 48 points on each side, and its height follows the
    // card's 375 × 580 proportion; a width of 400 would give 304 × 580 / 375 ≈ 470.2.
    return (SharePreviewView::kWidth - 2.0 * kCardSide) * ShareCardModel::kHeight / ShareCardModel::kWidth;
}

int naturalHeight()
{
    return kChrome + qRound(naturalCardHeight());
}

// The preview's height in `room` (its screen's available height less the window's frame).
int fittedHeight(int room)
{
    // The height is never below the chrome plus half the card, nor above the natural height. With
    // a 470-point card that range is 383 to 618, so a room of 500 gives 500.
    return std::clamp(room, kChrome + qRound(naturalCardHeight() / 2), naturalHeight());
}

// The header's title, and the window's for the desktop's window lists.
QString cardTitle()
{
    return L::pick(QStringLiteral("今日成就卡片"), QStringLiteral("Daily Achievement Card"));
}

QString notEncoded()
{
    return L::pick(QStringLiteral("无法编码图片"), QStringLiteral("the picture could not be encoded"));
}
} // namespace

SharePreviewView::SharePreviewView(AppState& state, Database& db, Clock& clock, Dialogs& dialogs,
                                   const ShareCardData& data, const QImage& initialImage, Opener opener,
                                   QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_state(state), m_db(db), m_clock(clock),
      m_dialogs(dialogs), m_opener(std::move(opener)), m_cardData(data), m_cardImage(initialImage),
      m_previous(new PreviewButton(PreviewButton::Style::round, this)),
      m_next(new PreviewButton(PreviewButton::Style::round, this)), m_dateLabel(new QLabel(this)),
      m_bar(new QWidget(this)), m_copy(new PreviewButton(PreviewButton::Style::pill, m_bar)),
      m_save(new PreviewButton(PreviewButton::Style::pill, m_bar)),
      m_share(new PreviewButton(PreviewButton::Style::pill, m_bar))
{
    setObjectName(QStringLiteral("sharePreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    // If today's key does not parse, the date is invalid and step does nothing.
    m_selectedDate = QDate::fromString(today(), QStringLiteral("yyyy-MM-dd"));
    m_currentDateString = today();

    m_previous->setObjectName(QStringLiteral("previousDay"));
    m_previous->setSymbol(QStringLiteral("chevron.left"));
    m_next->setObjectName(QStringLiteral("nextDay"));
    m_next->setSymbol(QStringLiteral("chevron.right"));
    m_dateLabel->setObjectName(QStringLiteral("shownDay"));
    m_dateLabel->setTextFormat(Qt::PlainText);
    m_dateLabel->setAlignment(Qt::AlignCenter);
    m_dateLabel->setMinimumWidth(120);
    m_dateLabel->setFont(Fonts::system(13, QFont::Medium));
    connect(m_previous, &QAbstractButton::clicked, this, [this] { step(-1); });
    connect(m_next, &QAbstractButton::clicked, this, [this] { step(1); });

    m_copy->setObjectName(QStringLiteral("copyCard"));
    m_save->setObjectName(QStringLiteral("saveCard"));
    m_share->setObjectName(QStringLiteral("shareCard"));
    m_share->setSymbol(QStringLiteral("square.and.arrow.up"));
    auto* bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(6, 6, 6, 6);
    bar->setSpacing(2);
    bar->addWidget(m_copy);
    bar->addWidget(m_save);
    bar->addWidget(m_share);
    connect(m_copy, &QAbstractButton::clicked, this, &SharePreviewView::copy);
    connect(m_save, &QAbstractButton::clicked, this, &SharePreviewView::save);
    connect(m_share, &QAbstractButton::clicked, this, &SharePreviewView::share);

    const auto shortcut = [this](const QKeySequence& keys, auto action) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, action);
    };
    shortcut(QKeySequence(Qt::Key_Left), [this] { step(-1); });
    // Right only moves forward before today, matching the disabled next button; Left has no limit.
    shortcut(QKeySequence(Qt::Key_Right), [this] {
        if (!showsToday())
            step(1);
    });
    shortcut(QKeySequence::Copy, [this] { copy(); });
    shortcut(QKeySequence::Save, [this] { save(); });
    shortcut(QKeySequence(Qt::Key_Escape), [this] { close(); });

    // The window starts at its natural size; fitToScreen shrinks it once the screen's room is
    // known.
    setFixedSize(kWidth, naturalHeight());
    restyle();
    relabel();
    // The picture's texts, the label's colour and the buttons' words follow the look.
    LookWatcher::follow(this, [this] {
        restyle();
        relabel();
        // The card is drawn again from the data already shown, so its texts follow the look; a
        // failed render keeps the old picture.
        const QImage image = ShareCardPainter::render(m_cardData);
        if (!image.isNull())
            m_cardImage = image;
        update();
    });
}

SharePreviewView::~SharePreviewView()
{
    // Each scheduled confirmation reset is cancelled so none runs after the window is gone.
    for (Clock::TimerId timer : m_timers)
        m_clock.cancel(timer);
}

QString SharePreviewView::today() const
{
    // Today as the store counts it.
    return Database::dayKey(m_db.clock().now());
}

bool SharePreviewView::showsToday() const
{
    return m_currentDateString == today();
}

// "2025-03-07" becomes month 3, day 7: "Mar 7" in English, "3月7日" in Chinese. A key that does not
// split into three pieces is returned unchanged.
QString SharePreviewView::formatNavigatorDate(const QString& dayKey, const QString& today)
{
    if (dayKey == today)
        return L::pick(QStringLiteral("今天"), QStringLiteral("Today"));
    const QStringList pieces = dayKey.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (pieces.size() != 3)
        return dayKey;
    const int month = pieces.at(1).toInt();
    const int day = pieces.at(2).toInt();
    return L::pick(QStringLiteral("%1月%2日").arg(month).arg(day),
                   ShareCardModel::monthAbbreviation(month) + QStringLiteral(" %1").arg(day));
}

QString SharePreviewView::saveFileName() const
{
    return QStringLiteral("Restbeacon-") + m_currentDateString + QStringLiteral(".png");
}

QString SharePreviewView::pngPath(const QString& chosen)
{
    // "card.png" or "card.PNG" is kept. "card" and "card.txt" get ".png" added ("card.txt.png").
    // "card.jpg" has its suffix replaced, giving "card.png". ".jpg" has an empty base name and
    // becomes ".jpg.png".
    static const QStringList pictureSuffixes{
        QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("jpe"),  QStringLiteral("jfif"),
        QStringLiteral("gif"),  QStringLiteral("bmp"),  QStringLiteral("webp"), QStringLiteral("tif"),
        QStringLiteral("tiff"), QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("avif")};
    const QFileInfo file(chosen);
    const QString suffix = file.suffix();
    if (suffix.compare(QStringLiteral("png"), Qt::CaseInsensitive) == 0)
        return chosen;
    if (file.completeBaseName().isEmpty() || !pictureSuffixes.contains(suffix.toLower()))
        return chosen + QStringLiteral(".png");
    return chosen.left(chosen.size() - suffix.size()) + QStringLiteral("png");
}

bool SharePreviewView::fitToScreen()
{
    // Returns true only when the room changed and the height was set again. No room, or the same
    // room as last time, changes nothing.
    const std::optional<int> room = ScreenRoom::contentHeight(*this, kUnmeasuredFrame);
    if (!room || room == m_fittedRoom)
        return false;
    m_fittedRoom = room;
    setFixedSize(kWidth, fittedHeight(*room));
    return true;
}

void SharePreviewView::keepOnScreen()
{
    // Only a new room moves the window: a place the user dragged it to is left alone.
    if (fitToScreen())
        ScreenRoom::liftInto(*this);
}

void SharePreviewView::step(int days)
{
    // step moves by calendar days through QDate.
    if (!m_selectedDate.isValid())
        return;
    m_selectedDate = m_selectedDate.addDays(days);
    m_currentDateString = m_selectedDate.toString(QStringLiteral("yyyy-MM-dd"));
    renderForCurrentDate();
    relabel();
}

void SharePreviewView::renderForCurrentDate()
{
    // Today is built from the live state; any other day is read for that date with the configured
    // daily goal.
    const ShareCardData data =
        showsToday() ? ShareCardData::fromState(m_state, today())
                     : ShareCardData::forDate(m_currentDateString, m_state.config().dailyGoal, m_state, m_db);
    const QImage image = ShareCardPainter::render(data);
    // A card that cannot be drawn leaves the previous picture in place.
    if (!image.isNull()) {
        m_cardData = data;
        m_cardImage = image;
    }
    update();
}

void SharePreviewView::restyle()
{
    QPalette labelColours = m_dateLabel->palette();
    labelColours.setColor(QPalette::WindowText, Palette::current().primary(0.7));
    m_dateLabel->setPalette(labelColours);
}

void SharePreviewView::relabel()
{
    setWindowTitle(cardTitle());
    m_dateLabel->setText(formatNavigatorDate(m_currentDateString, today()));
    m_next->setEnabled(!showsToday());
    m_previous->setToolTip(L::pick(QStringLiteral("前一天"), QStringLiteral("Previous day")));
    m_next->setToolTip(L::pick(QStringLiteral("后一天"), QStringLiteral("Next day")));
    m_copy->setSymbol(m_copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"));
    m_copy->setText(m_copied
                        ? L::pick(QStringLiteral("已复制到剪贴板"), QStringLiteral("Copied to clipboard"))
                        : L::pick(QStringLiteral("复制"), QStringLiteral("Copy")));
    m_copy->setActive(m_copied);
    m_save->setSymbol(m_saved ? QStringLiteral("checkmark") : QStringLiteral("arrow.down.to.line"));
    m_save->setText(m_saved ? L::pick(QStringLiteral("已保存"), QStringLiteral("Saved"))
                            : L::pick(QStringLiteral("保存"), QStringLiteral("Save")));
    m_save->setActive(m_saved);
    m_share->setText(L::pick(QStringLiteral("分享"), QStringLiteral("Share")));
    // Fixing each button to its size hint lets the buttons grow or shrink when their words change,
    // for example from "Copy" to "Copied to clipboard". The bar is then resized and re-centred 16
    // points above the bottom.
    for (PreviewButton* button : {m_copy, m_save, m_share})
        button->setFixedSize(button->sizeHint());
    m_bar->adjustSize();
    m_bar->move((width() - m_bar->width()) / 2, height() - kBarBottom - m_bar->height());

    // The navigator's middle is at 24 + 20 + 12 + 12 = 68. The label is at least 120 points wide,
    // and each 24-point arrow sits 12 points outside it.
    const double centreY = kHeaderTop + kHeaderHeight + kNavigatorGap + kNavigatorHeight / 2.0;
    m_dateLabel->adjustSize();
    const int labelWidth = std::max(120, m_dateLabel->width());
    m_dateLabel->setGeometry((width() - labelWidth) / 2, int(centreY - 10), labelWidth, 20);
    m_previous->setGeometry((width() - labelWidth) / 2 - 12 - 24, int(centreY - 12), 24, 24);
    m_next->setGeometry((width() + labelWidth) / 2 + 12, int(centreY - 12), 24, 24);
}

void SharePreviewView::setCopied(bool copied)
{
    m_copied = copied;
    relabel();
}

void SharePreviewView::setSaved(bool saved)
{
    m_saved = saved;
    relabel();
}

void SharePreviewView::copy()
{
    QGuiApplication::clipboard()->setImage(m_cardImage);
    setCopied(true);
    // Each confirmation ends 2 s after its own action; a later copy does not extend it.
    m_timers.append(m_clock.scheduleOnce(kConfirmation, [this] { setCopied(false); }));
}

std::optional<QByteArray> SharePreviewView::encodedPicture() const
{
    // Encoding into memory first tells an encoding failure apart from a failure to write the file.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !m_cardImage.save(&buffer, "PNG"))
        return std::nullopt;
    return png;
}

std::optional<QString> SharePreviewView::writePicture(const QString& path) const
{
    const std::optional<QByteArray> png = encodedPicture();
    if (!png)
        return notEncoded();
    // Returns the writer's failure message, or nothing when the file was written.
    if (const std::optional<SystemErrorCause> failure = AtomicFileWriter::write(path, *png))
        return failure->message();
    return std::nullopt;
}

std::optional<QString> SharePreviewView::writeNewPicture(const QString& folder, const QString& name) const
{
    const std::optional<QByteArray> png = encodedPicture();
    if (!png)
        return notEncoded();
    // The share copy is written through PrivateFile into the share folder; its returned text is
    // the failure.
    return PrivateFile::write(folder, name, *png);
}

void SharePreviewView::reportSaveFailure(const QString& reason)
{
    Dialogs::Alert alert;
    alert.message =
        L::pick(QStringLiteral("图片保存失败："), QStringLiteral("Could not save the picture: ")) + reason;
    alert.style = Dialogs::Style::warning;
    // Both save and share report their failures through this warning.
    ask([&] { return m_dialogs.alert(this, alert); });
}

void SharePreviewView::save()
{
    Dialogs::FileQuery query;
    query.title = L::pick(QStringLiteral("保存"), QStringLiteral("Save"));
    query.directory = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    query.fileName = saveFileName();
    query.nameFilters = {L::pick(QStringLiteral("PNG 图片 (*.png)"), QStringLiteral("PNG image (*.png)"))};
    query.defaultSuffix = QStringLiteral("png");
    const std::optional<QString> chosen = ask([&] { return m_dialogs.saveFile(this, query); });
    // A cancelled picker or an empty name saves nothing.
    if (!chosen || chosen->isEmpty())
        return;
    const QString path = pngPath(*chosen);
    if (path != *chosen && QFileInfo::exists(path)) {
        // The picker asked about the name typed, not this one: ask before replacing it.
        Dialogs::Alert replace;
        replace.message = L::pick(QStringLiteral("“%1”已存在。要替换它吗？"),
                                  QStringLiteral("“%1” already exists. Do you want to replace it?"))
                              .arg(QFileInfo(path).fileName());
        replace.style = Dialogs::Style::warning;
        replace.buttons = {L::pick(QStringLiteral("取消"), QStringLiteral("Cancel")),
                           L::pick(QStringLiteral("替换"), QStringLiteral("Replace"))};
        const std::optional<Dialogs::AlertAnswer> answer =
            ask([&] { return m_dialogs.alert(this, replace); });
        // Button 1 is Replace; no answer or Cancel leaves the file alone.
        if (!answer || answer->button != 1)
            return;
    }
    if (const std::optional<QString> failure = writePicture(path)) {
        reportSaveFailure(*failure);
        return;
    }
    // Confirmed only once the file is really in place.
    setSaved(true);
    m_timers.append(m_clock.scheduleOnce(kConfirmation, [this] { setSaved(false); }));
}

QString SharePreviewView::shareFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/restbeacon/share");
}

void SharePreviewView::share()
{
    // A private folder of ours, as is the folder holding it, not a fixed name in a folder
    // every user can write to; a link planted in place of either is not followed.
    const QString folder = shareFolder();
    // The folder is claimed before writing; a refusal is reported like a failed save.
    if (const std::optional<FolderRefusal> refusal = PrivateFolder::claimWithParent(folder)) {
        reportSaveFailure(refusal->message());
        return;
    }
    const QString path = folder + QLatin1Char('/') + saveFileName();
    if (const std::optional<QString> failure = writeNewPicture(folder, saveFileName())) {
        reportSaveFailure(*failure);
        return;
    }
    // With no opener the file is written but nothing is opened.
    if (!m_opener)
        return;
    // The window stops staying on top so the viewer can come up over it. If opening fails it comes
    // forward again at once; otherwise it does so the next time it is activated.
    stepBack();
    if (!m_opener(QUrl::fromLocalFile(path)))
        comeForward();
}

void SharePreviewView::stepBack()
{
    // m_steppedBack records that the flag was removed here, so comeForward restores only what
    // stepBack took away.
    if (!windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    m_steppedBack = true;
    // Changed on the open window in place: setting the widget's flags would hide it.
    overrideWindowFlags(windowFlags() & ~Qt::WindowStaysOnTopHint);
    if (QWindow* handle = windowHandle())
        handle->setFlags(windowFlags());
    lower();
}

void SharePreviewView::comeForward()
{
    if (!m_steppedBack)
        return;
    m_steppedBack = false;
    overrideWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    if (QWindow* handle = windowHandle())
        handle->setFlags(windowFlags());
}

void SharePreviewView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        comeForward();
    QWidget::changeEvent(event);
}

const QImage& SharePreviewView::barShadow()
{
    const qreal ratio = devicePixelRatioF();
    // The shadow is cached and drawn again only when the bar's size or the device pixel ratio
    // changes.
    if (!m_barShadow.isNull() && m_barShadow.devicePixelRatio() == ratio && m_barShadowFor == m_bar->size())
        return m_barShadow;
    m_barShadowFor = m_bar->size();
    QImage shape(m_bar->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    shape.setDevicePixelRatio(ratio);
    shape.fill(Qt::transparent);
    QPainter painter(&shape);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(m_bar->size())), 14, 14);
    painter.end();
    // A black rounded rectangle with the bar's shape and 14-point corners is blurred into a shadow
    // at 30% opacity.
    m_barShadow = SoftShadow::of(shape, QColor::fromRgbF(0, 0, 0, 0.3f), kBarShadowRadius);
    return m_barShadow;
}

QRectF SharePreviewView::cardRect() const
{
    const double top = kHeaderTop + kHeaderHeight + kNavigatorGap + kNavigatorHeight + kCardTop;
    // A window at its natural height or taller shows the card at full size. Otherwise the card
    // loses exactly the shortfall in height: a 470-point card 68 points short becomes 402 high and
    // 402 × 375 / 580 ≈ 259.9 wide, centred.
    const int shortfall = naturalHeight() - height();
    if (shortfall <= 0)
        return {double(kCardSide), top, kWidth - 2.0 * kCardSide, naturalCardHeight()};
    // Shrunk whole, so that the action bar under it stays in the window.
    const double height = naturalCardHeight() - shortfall;
    const double width = height * ShareCardModel::kWidth / ShareCardModel::kHeight;
    return {(kWidth - width) / 2, top, width, height};
}

void SharePreviewView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Positions in relabel depend on width and height, so every resize recomputes them.
    relabel();
}

void SharePreviewView::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // On X11 the frame is known once the window manager has framed the window, which then
    // moves: the first move after showing is the first chance to count it.
    if (isVisible())
        keepOnScreen();
}

void SharePreviewView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window handle exists only once the window is shown, so screen changes are connected
    // here, and only once.
    if (!m_followsScreen && windowHandle()) {
        m_followsScreen = true;
        connect(windowHandle(), &QWindow::screenChanged, this, &SharePreviewView::keepOnScreen);
    }
    keepOnScreen();
}

void SharePreviewView::mousePressEvent(QMouseEvent* event)
{
    // The window has no title bar of its own to hold: it moves by its background.
    if (event->button() == Qt::LeftButton && windowHandle() && windowHandle()->startSystemMove())
        return;
    QWidget::mousePressEvent(event);
}

void SharePreviewView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const Palette palette = Palette::current();
    painter.fillRect(rect(), this->palette().color(QPalette::Window));

    // Header: the walking figure, the product name, a dot and the title.
    const QString product = QStringLiteral("Restbeacon");
    const QString dot = QStringLiteral("·");
    const QString title = cardTitle();
    const QFont productFont = Fonts::system(16, QFont::Bold);
    const QFont dotFont = Fonts::system(16);
    const QFont titleFont = Fonts::system(14);
    // The header's width adds a 14-point symbol, three 8-point gaps and the three texts, then
    // centres that run; each call to word moves x past its text and one gap.
    const double total = 14 + 8 + QFontMetricsF(productFont).horizontalAdvance(product) + 8 +
                         QFontMetricsF(dotFont).horizontalAdvance(dot) + 8 +
                         QFontMetricsF(titleFont).horizontalAdvance(title);
    double x = (width() - total) / 2;
    const QRectF line(0, kHeaderTop, width(), kHeaderHeight);
    StatsPainting::symbol(painter, QStringLiteral("figure.walk"), QPointF(x + 7, line.center().y()), 14,
                          Palette::fixed(FixedColor::cardAccentGreen));
    x += 14 + 8;
    const auto word = [&](const QString& text, const QFont& font, double opacity) {
        const double advance = QFontMetricsF(font).horizontalAdvance(text);
        StatsPainting::text(painter, QRectF(x, line.top(), advance + 1, line.height()),
                            Qt::AlignLeft | Qt::AlignVCenter, font, palette.primary(opacity), text);
        x += advance + 8;
    };
    word(product, productFont, 0.85);
    word(dot, dotFont, 0.25);
    word(title, titleFont, 0.5);

    // The card, with a soft shadow under it.
    const QRectF card = cardRect();
    painter.setPen(Qt::NoPen);
    // Eight layers are drawn from the widest to the narrowest. Alpha is 10 × (1 − i / 9), which
    // runs from 1 at i = 8 to 8 at i = 1. Each layer is wider by 1.5 i at the sides and pushed
    // downward.
    for (int i = 8; i >= 1; --i) {
        painter.setBrush(QColor(0, 0, 0, int(10 * (1 - i / 9.0))));
        painter.drawRoundedRect(card.adjusted(-i * 1.5, 6 - i, i * 1.5, 6 + i * 1.5), 10 + i, 10 + i);
    }
    QPainterPath clip;
    clip.addRoundedRect(card, 10, 10);
    painter.save();
    painter.setClipPath(clip);
    painter.drawImage(card, m_cardImage);
    painter.restore();

    // The action bar floats over the card on its shadow.
    const QRectF bar = QRectF(m_bar->geometry());
    // The shadow image extends past the bar by its margin on every side, so it is drawn that far
    // up and to the left and then shifted 4 points down.
    const double shadowMargin =
        SoftShadow::margin(kBarShadowRadius, devicePixelRatioF()) / devicePixelRatioF();
    QPainterPath outside;
    outside.addRect(QRectF(rect()));
    QPainterPath barShape;
    barShape.addRoundedRect(bar, 14, 14);
    painter.save();
    // Only around the bar: its own translucent fill is not darkened by it.
    painter.setClipPath(outside.subtracted(barShape));
    painter.drawImage(bar.topLeft() + QPointF(-shadowMargin, kBarShadowOffset - shadowMargin), barShadow());
    painter.restore();
    // The bar is painted over its shadow with the card background and a 0.5-point edge.
    painter.setBrush(palette.cardBackground());
    painter.setPen(QPen(palette.primary(0.08), 0.5));
    painter.drawRoundedRect(bar, 14, 14);
}
