#pragma once

#include "stats/SharePreviewView.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class AppState;
class Clock;
class Database;
class Dialogs;
struct ShareCardData;

// Renders the daily achievement card and owns its one preview window: opening a preview
// closes the previous one and shows today, unless the previous one is asking the user
// something, which then comes forward as it is.
class ShareManager final : public QObject {
    Q_OBJECT

public:
    // Hands a saved picture to the desktop (the default image viewer).
    using Opener = std::function<bool(const QUrl&)>;

    ShareManager(AppState& state, Database& db, Clock& clock, Dialogs& dialogs, QObject* parent = nullptr);
    ~ShareManager() override;

    // The card as a 750 × 1160 picture; null when it cannot be drawn.
    static QImage renderCard(const ShareCardData& data);
    // Opens the preview of today's card; nothing when the card cannot be drawn.
    void showPreview();
    SharePreviewView* preview() const { return m_preview; }
    void setOpener(Opener opener) { m_opener = std::move(opener); }

private:
    AppState& m_state;
    Database& m_db;
    Clock& m_clock;
    Dialogs& m_dialogs;
    Opener m_opener;
    QPointer<SharePreviewView> m_preview;
};
