#include "platform/linux/TrayHostMonitor.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QSignalSpy>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {
// An XEmbed tray manager of its own X connection: it owns the screen's tray selection and
// announces that on the root window, as a tray that starts does.
class FakeTrayManager {
public:
    FakeTrayManager()
    {
        int screenNumber = 0;
        m_connection = xcb_connect(nullptr, &screenNumber);
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&screens);
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screens.data->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber);
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, quint16(name.size()), name.constData()), nullptr);
        xcb_set_selection_owner(m_connection, m_window, atom->atom, XCB_CURRENT_TIME);
        xcb_intern_atom_reply_t* manager =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, 7, "MANAGER"), nullptr);
        xcb_client_message_event_t announcement{};
        announcement.response_type = XCB_CLIENT_MESSAGE;
        announcement.format = 32;
        announcement.window = screens.data->root;
        announcement.type = manager->atom;
        announcement.data.data32[0] = XCB_CURRENT_TIME;
        announcement.data.data32[1] = atom->atom;
        announcement.data.data32[2] = m_window;
        xcb_send_event(m_connection, 0, screens.data->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&announcement));
        std::free(manager);
        std::free(atom);
        sync();
    }

    ~FakeTrayManager() { xcb_disconnect(m_connection); }

    void quit()
    {
        xcb_destroy_window(m_connection, m_window);
        sync();
    }

private:
    // A round trip: the server has done everything asked before it answers.
    void sync()
    {
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_window;
};

// Counts the client messages that reach this program's X connection, tray announcements
// among them: once one is counted, every filter has seen it.
class ClientMessages final : public QAbstractNativeEventFilter {
public:
    ClientMessages() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~ClientMessages() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    int seen = 0;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType == "xcb_generic_event_t" &&
            (static_cast<const xcb_generic_event_t*>(message)->response_type & ~0x80) == XCB_CLIENT_MESSAGE)
            ++seen;
        return false;
    }
};
} // namespace

// An X tray manager is found when it starts and when it was there first, and its end is
// told; nothing is asked again on a timer.
class TrayHostMonitorX11Test : public QObject {
    Q_OBJECT

private:
    // No session bus: only the X screen tells.
    const QDBusConnection m_noBus = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/restbeacon-test-bus"), QStringLiteral("none"));

private Q_SLOTS:
    void anXTrayThatStartsIsFoundAndItsEndIsTold()
    {
        TrayHostMonitor monitor(m_noBus);
        QSignalSpy changed(&monitor, &TrayHost::kindChanged);
        QCOMPARE(monitor.kind(), TrayHost::Kind::none);

        FakeTrayManager tray;
        QTRY_COMPARE(monitor.kind(), TrayHost::Kind::xembed);
        QTRY_COMPARE(changed.count(), 1);

        tray.quit();
        QTRY_COMPARE(monitor.kind(), TrayHost::Kind::none);
        QTRY_COMPARE(changed.count(), 2);
    }

    // A tray that announced itself and ended before the announcement was read: its window
    // cannot be followed, and the screen has no tray.
    void anXTrayGoneBeforeItIsHeardIsNoTray()
    {
        TrayHostMonitor monitor(m_noBus);
        ClientMessages messages;
        {
            FakeTrayManager tray;
            tray.quit();
        }
        QTRY_COMPARE(messages.seen, 1);
        QCOMPARE(monitor.kind(), TrayHost::Kind::none);

        // A tray that starts afterwards is still found.
        FakeTrayManager tray;
        QTRY_COMPARE(monitor.kind(), TrayHost::Kind::xembed);
    }

    void anXTrayThereFirstIsFound()
    {
        FakeTrayManager tray;
        TrayHostMonitor monitor(m_noBus);
        QCOMPARE(monitor.kind(), TrayHost::Kind::xembed);
        QVERIFY(monitor.hasHost(TrayHost::Kind::xembed));
        QVERIFY(!monitor.hasHost(TrayHost::Kind::statusNotifier));
        tray.quit();
        QTRY_COMPARE(monitor.kind(), TrayHost::Kind::none);
    }
};

QTEST_MAIN(TrayHostMonitorX11Test)
#include "TrayHostMonitorX11Test.moc"
