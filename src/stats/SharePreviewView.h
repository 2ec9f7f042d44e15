#pragma once

#include "model/Clock.h"
#include "stats/ShareCardData.h"

#include <QDate>
#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class AppState;
class Database;
class Dialogs;
class PreviewButton;
class QLabel;

// The floating preview of the achievement card: the day navigator (back without limit,
// forward up to today), the picture, and Copy, Save and Share. It is a snapshot of the
// state, redrawn only when the user steps to another day (or the appearance or language
// changes). Keys: Left/Right, Ctrl+C, Ctrl+S, Esc. On a short screen only the picture
// shown shrinks; the one copied, saved and shared stays 750 × 1160.
class SharePreviewView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 440;
    static constexpr auto kConfirmation = std::chrono::seconds(2);
    using Opener = std::function<bool(const QUrl&)>;

    SharePreviewView(AppState& state, Database& db, Clock& clock, Dialogs& dialogs, const ShareCardData& data,
                     const QImage& initialImage, Opener opener, QWidget* parent = nullptr);
    ~SharePreviewView() override;

    QString currentDateString() const { return m_currentDateString; }
    const QImage& cardImage() const { return m_cardImage; }
    bool copied() const { return m_copied; }
    bool saved() const { return m_saved; }
    bool showsToday() const;

    // "Today" / "今天" for today, else "Mar 5" / "3月5日"; a key that is not three pieces
    // comes back unchanged.
    static QString formatNavigatorDate(const QString& dayKey, const QString& today);
    // The proposed file name for the day shown.
    QString saveFileName() const;
    // The name a chosen path is saved under: the file is a PNG, so it ends in ".png" (a
    // typed picture suffix such as ".jpg" is replaced, any other kept before it).
    static QString pngPath(const QString& chosen);
    // Where Share puts the picture for the viewer: "<user cache>/restbeacon/share", ours alone.
    static QString shareFolder();
    // Sizes the preview to the room its screen has, frame included: the natural height
    // where that fits, else the picture gives up what is missing (down to half its size).
    // True when the room changed since the last fit. The open preview fits itself again when
    // it goes to another screen or the window system measures its frame.
    bool fitToScreen();
    // Where the picture is shown: its proportions kept, centred under the navigator.
    QRectF cardRect() const;
    // True while one of the preview's own dialogs (the picker, an alert) is open: the
    // window must not go away under it.
    bool isAsking() const { return m_openDialogs > 0; }

    void step(int days);
    void copy();
    void save();
    void share();

    PreviewButton* previousButton() const { return m_previous; }
    PreviewButton* nextButton() const { return m_next; }
    PreviewButton* copyButton() const { return m_copy; }
    PreviewButton* saveButton() const { return m_save; }
    PreviewButton* shareButton() const { return m_share; }
    QLabel* dateLabel() const { return m_dateLabel; }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Runs one dialog of ours; nothing (and `this` untouched) when the window went away
    // while it was open.
    template <typename Question> auto ask(Question question) -> std::optional<decltype(question())>
    {
        const QPointer<SharePreviewView> self(this);
        ++m_openDialogs;
        auto answer = question();
        if (!self)
            return std::nullopt;
        --m_openDialogs;
        return answer;
    }

    QString today() const;
    void renderForCurrentDate();
    void restyle();
    void relabel();
    // The preview leaves the top of the stack while the desktop opens the picture, and
    // takes it again when the user comes back to it.
    void stepBack();
    void comeForward();
    const QImage& barShadow();
    void setCopied(bool copied);
    void setSaved(bool saved);
    void keepOnScreen();
    // The picture as PNG bytes; nothing when it cannot be encoded. Encoded whole before any
    // file is touched, so that a failed file call is the last one made when its cause is read.
    std::optional<QByteArray> encodedPicture() const;
    // Writes the picture in one piece (AtomicFileWriter); the reason on failure.
    std::optional<QString> writePicture(const QString& path) const;
    // Writes the picture as `name` in our private `folder` (PrivateFile); the reason on
    // failure.
    std::optional<QString> writeNewPicture(const QString& folder, const QString& name) const;
    void reportSaveFailure(const QString& reason);

    AppState& m_state;
    Database& m_db;
    Clock& m_clock;
    Dialogs& m_dialogs;
    Opener m_opener;
    QDate m_selectedDate;
    QString m_currentDateString;
    ShareCardData m_cardData;
    QImage m_cardImage;
    int m_openDialogs = 0;
    std::optional<int> m_fittedRoom;
    bool m_followsScreen = false;
    bool m_steppedBack = false;
    QImage m_barShadow;
    QSize m_barShadowFor;
    bool m_copied = false;
    bool m_saved = false;
    QList<Clock::TimerId> m_timers;
    PreviewButton* m_previous;
    PreviewButton* m_next;
    QLabel* m_dateLabel;
    QWidget* m_bar;
    PreviewButton* m_copy;
    PreviewButton* m_save;
    PreviewButton* m_share;
};
