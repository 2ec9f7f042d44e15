/*
 * Builds today's card data, renders it and opens a SharePreviewView for it, centred on the screen
 * under the cursor. At most one preview is kept: a new one replaces the old unless the old is
 * showing a dialog. The preview is held through a QPointer, so the pointer reads null once the
 * window deletes itself on close; the destructor deletes any preview still open.
 */
#include "stats/ShareManager.h"

#include "model/Clock.h"
#include "stats/ScreenRoom.h"
#include "stats/ShareCardData.h"
#include "stats/ShareCardPainter.h"
#include "stats/SharePreviewView.h"
#include "store/Database.h"

#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>

ShareManager::ShareManager(AppState& state, Database& db, Clock& clock, Dialogs& dialogs, QObject* parent)
    : QObject(parent), m_state(state), m_db(db), m_clock(clock), m_dialogs(dialogs),
      m_opener([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
}

ShareManager::~ShareManager()
{
    delete m_preview;
}

QImage ShareManager::renderCard(const ShareCardData& data)
{
    return ShareCardPainter::render(data);
}

void ShareManager::showPreview()
{
    if (m_preview && m_preview->isAsking()) {
        // Its picker or alert is open, running inside the window: deleting the window
        // now would pull it from under that dialog. Bring both forward instead.
        m_preview->raise();
        m_preview->activateWindow();
        for (QWidget* dialog : m_preview->findChildren<QWidget*>()) {
            if (dialog->isWindow() && dialog->isVisible()) {
                dialog->raise();
                dialog->activateWindow();
            }
        }
        return;
    }
    // The day key comes from the database's clock, the same one the preview uses to tell which day
    // is today.
    const QString today = Database::dayKey(m_db.clock().now());
    const ShareCardData data = ShareCardData::fromState(m_state, today);
    const QImage image = renderCard(data);
    // A card that cannot be drawn leaves any open preview as it is.
    if (image.isNull())
        return;
    delete m_preview;
    auto* preview = new SharePreviewView(m_state, m_db, m_clock, m_dialogs, data, image, m_opener);
    preview->adjustSize();
    // The screen under the cursor is used, falling back to the primary one. With neither, the
    // window system places the window. The window is fitted first so its frame has its final
    // height before centring.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        preview->setScreen(screen);
        preview->fitToScreen();
        QRect frame = preview->frameGeometry();
        frame.moveCenter(ScreenRoom::availableArea(*screen).center());
        preview->move(frame.topLeft());
    }
    preview->show();
    preview->raise();
    preview->activateWindow();
    m_preview = preview;
}
