// The program's wake-ups while the user simply works: the real program (restbeacon, built
// with this benchmark) on a fresh home as a returning user's, its panel never opened,
// once with a tray host on the session bus and once on a desktop without one.
//   app.wakeups_per_s          wake-ups per second with a tray host (target at most 0.05)
//   app.wakeups_per_s.no_tray  the same without a tray host (the same target)
// A wake-up is a context switch of any of the program's threads, read from /proc once a
// second, so a helper thread that ends within the window keeps what it used until then.
// It always runs itself again on a private X server (xvfb-run) and a private session bus
// (dbus-run-session with the tests' bus configuration), so neither the desktop's tray nor
// its services take part. The tray host is this benchmark: a StatusNotifierWatcher with a
// host registered that, as a panel does, reads the icon's properties whenever the icon
// says they changed. The quick form settles and measures for a few seconds.
#include "BenchFigures.h"
#include "ProcessUsage.h"
#include "model/BuildInfo.h"
#include "model/WallClock.h"
#include "store/Database.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>

namespace {
constexpr char kPrivateSession[] = "RESTBEACON_BENCH_WAKEUPS_SESSION";
// Past the start-up's one-off work and Qt's helper threads, which end after 30 s idle.
constexpr int kSettleSeconds = 35;
// Two whole minutes, so a once-a-minute change of the tray icon counts as often each run.
constexpr int kWindowSeconds = 120;
constexpr int kIconTimeoutMs = 20000;
constexpr double kTarget = 0.05;
const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");

void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Run once on the fresh home before the program starts: the store a user has after
// finishing the welcome guide, so the guide's window does not open.
int finishGuide(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Restbeacon"));
    WallClock clock;
    Database store(Database::defaultDataDirectory(BuildInfo::current()), clock);
    store.setOnboardingCompleted(true);
    return 0;
}

int runInPrivateSession(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kPrivateSession), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess session;
    session.setProcessEnvironment(environment);
    session.setProcessChannelMode(QProcess::ForwardedChannels);
    session.start(QStringLiteral("xvfb-run"),
                  {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1440x900x24"),
                   QStringLiteral("dbus-run-session"),
                   QStringLiteral("--config-file=") + QStringLiteral(RESTBEACON_BUS_CONFIG),
                   QStringLiteral("--"), QCoreApplication::applicationFilePath()});
    if (!session.waitForStarted() || !session.waitForFinished(-1)) {
        std::fprintf(stderr, "bench_wakeups: xvfb-run and dbus-run-session could not run the benchmark\n");
        return 1;
    }
    return session.exitStatus() == QProcess::NormalExit ? session.exitCode() : 1;
}
} // namespace

// A panel's tray as far as one icon goes: the StatusNotifierItem watcher with a host
// registered. It takes the icon's registration and, like a panel drawing the icon, reads
// the icon's properties when it registers and after each change it announces.
class FakeTrayHost final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)

public:
    explicit FakeTrayHost(QDBusConnection bus) : m_bus(std::move(bus)) {}
    ~FakeTrayHost() override
    {
        m_bus.unregisterService(kWatcherService);
        m_bus.unregisterObject(kWatcherPath);
    }

    bool publish()
    {
        return m_bus.registerObject(kWatcherPath, this,
                                    QDBusConnection::ExportAllProperties | QDBusConnection::ExportAllSlots |
                                        QDBusConnection::ExportAllSignals) &&
               m_bus.registerService(kWatcherService);
    }

    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList registeredItems() const { return m_items; }
    bool hasItem() const { return !m_items.isEmpty(); }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& serviceOrPath)
    {
        // An item names its bus name, or only its object path on the caller's connection.
        const bool isPath = serviceOrPath.startsWith(QLatin1Char('/'));
        m_itemService = isPath ? message().service() : serviceOrPath;
        m_itemPath = isPath ? serviceOrPath : QStringLiteral("/StatusNotifierItem");
        m_items.append(m_itemService + m_itemPath);
        for (const char* change : {"NewTitle", "NewIcon", "NewAttentionIcon", "NewOverlayIcon", "NewToolTip",
                                   "NewStatus", "NewMenu"}) {
            m_bus.connect(m_itemService, m_itemPath, kItemInterface, QString::fromLatin1(change), this,
                          SLOT(readItem()));
        }
        readItem();
        Q_EMIT StatusNotifierItemRegistered(m_items.constLast());
    }

    void RegisterStatusNotifierHost(const QString&) {}

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString& item);

private Q_SLOTS:
    // Named for QDBusConnection::connect.
    void readItem()
    {
        QDBusMessage read = QDBusMessage::createMethodCall(m_itemService, m_itemPath,
                                                           QStringLiteral("org.freedesktop.DBus.Properties"),
                                                           QStringLiteral("GetAll"));
        read << kItemInterface;
        m_bus.send(read);
    }

private:
    QDBusConnection m_bus;
    QStringList m_items;
    QString m_itemService;
    QString m_itemPath;
};

namespace {
// The program's wake-ups per second once settled, with or without a tray host; nothing
// when it did not run through (or showed no icon to the tray host it had).
std::optional<double> wakeUpsPerSecond(bool withTray)
{
    const char* label = withTray ? "with a tray host" : "without a tray host";
    QTemporaryDir home;
    QTemporaryDir runtime;
    if (!home.isValid() || !runtime.isValid())
        return std::nullopt;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QString::fromLatin1(kPrivateSession));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/.cache"));
    // Its own single-instance lock: a copy running elsewhere on the machine is not this one.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());

    QProcess guide;
    guide.setProcessEnvironment(environment);
    guide.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--finish-guide")});
    if (!guide.waitForFinished(20000) || guide.exitCode() != 0) {
        std::fprintf(stderr, "bench_wakeups: the store could not be prepared\n");
        return std::nullopt;
    }

    std::unique_ptr<FakeTrayHost> host;
    if (withTray) {
        host = std::make_unique<FakeTrayHost>(QDBusConnection::sessionBus());
        if (!host->publish()) {
            std::fprintf(stderr, "bench_wakeups: the tray host could not be published on the session bus\n");
            return std::nullopt;
        }
    }

    // Only event loops wait from here on: the program asks the tray host, which is this
    // process, while it starts.
    const QString errors = home.filePath(QStringLiteral("stderr.txt"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(errors);
    program.start(QStringLiteral(RESTBEACON_PROGRAM), {});
    if (!program.waitForStarted()) {
        std::fprintf(stderr, "bench_wakeups: %s could not be started\n", RESTBEACON_PROGRAM);
        return std::nullopt;
    }
    const auto failed = [&](const char* what) {
        std::fprintf(stderr, "bench_wakeups: %s %s\n", what, label);
        QFile printed(errors);
        if (printed.open(QIODevice::ReadOnly))
            std::fprintf(stderr, "%s", printed.readAll().constData());
        return std::nullopt;
    };

    waitMs(BenchFigures::scaled(kSettleSeconds, 3) * 1000);
    // A start slowed by a busy machine still gets its icon to the host before the window.
    for (int waited = 0; host && !host->hasItem() && waited < kIconTimeoutMs; waited += 100)
        waitMs(100);
    if (program.state() != QProcess::Running)
        return failed("the program ended while it settled");
    if (host && !host->hasItem())
        return failed("the program showed no tray icon");

    const int window = BenchFigures::scaled(kWindowSeconds, 3);
    ProcessUsage::Threads last = ProcessUsage::threadsOf(program.processId());
    double switches = 0;
    for (int second = 0; second < window; ++second) {
        waitMs(1000);
        const ProcessUsage::Threads now = ProcessUsage::threadsOf(program.processId());
        switches += ProcessUsage::usedBetween(last, now).switches;
        last = now;
    }
    if (program.state() != QProcess::Running)
        return failed("the program ended while it was measured");

    QEventLoop ended;
    QObject::connect(&program, &QProcess::finished, &ended, &QEventLoop::quit);
    QTimer::singleShot(5000, &ended, &QEventLoop::quit);
    program.terminate();
    ended.exec();
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished(2000);
    }
    return switches / window;
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--finish-guide") == 0)
        return finishGuide(argc, argv);
    if (qEnvironmentVariableIsEmpty(kPrivateSession))
        return runInPrivateSession(argc, argv);

    QCoreApplication application(argc, argv);
    if (!QDBusConnection::sessionBus().isConnected()) {
        std::fprintf(stderr, "bench_wakeups: no private session bus\n");
        return 1;
    }
    const std::optional<double> withTray = wakeUpsPerSecond(true);
    const std::optional<double> withoutTray = wakeUpsPerSecond(false);
    if (!withTray || !withoutTray)
        return 1;
    BenchFigures::print("app.wakeups_per_s", *withTray, "1/s");
    BenchFigures::print("app.wakeups_per_s.no_tray", *withoutTray, "1/s");
    BenchFigures::checkAtMost("app.wakeups_per_s", *withTray, kTarget);
    BenchFigures::checkAtMost("app.wakeups_per_s.no_tray", *withoutTray, kTarget);
    return 0;
}

#include "bench_wakeups.moc"
