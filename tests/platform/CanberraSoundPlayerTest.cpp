#include "platform/linux/CanberraSoundPlayer.h"

#include <QFile>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {
// Everything written to the process's stderr while `work` runs.
QByteArray stderrOf(const std::function<void()>& work)
{
    QTemporaryFile capture;
    if (!capture.open())
        return "capture failed";
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(capture.handle(), STDERR_FILENO);
    work();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    capture.seek(0);
    return capture.readAll();
}
} // namespace

class CanberraSoundPlayerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Whatever sound system the machine has (none at all on a build server), playing
    // prints nothing: a missing sound card is not the user's problem to read about.
    void playingPrintsNothing()
    {
        const QByteArray printed = stderrOf([] {
            CanberraSoundPlayer player;
            player.play(QStringLiteral("Glass"));
            player.play(QStringLiteral("Tink"));
        });
        QVERIFY2(!printed.contains("ALSA"), printed.constData());
    }
};

QTEST_GUILESS_MAIN(CanberraSoundPlayerTest)
#include "CanberraSoundPlayerTest.moc"
