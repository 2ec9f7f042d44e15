#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

// The platform chosen for Restbeacon is its own: a program it opens (a browser, an image
// viewer, a folder) is started with the user's environment, so on a Wayland desktop it
// draws natively instead of through XWayland.
class QtPlatformChoiceX11Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void openedProgramsKeepTheUsersPlatform_data()
    {
        QTest::addColumn<QString>("userChoice");
        QTest::addColumn<QString>("drawnWith");
        QTest::newRow("none") << QString() << QStringLiteral("xcb");
        QTest::newRow("xcb") << QStringLiteral("xcb") << QStringLiteral("xcb");
        QTest::newRow("wayland, else xcb") << QStringLiteral("wayland;xcb") << QStringLiteral("xcb");
    }

    void openedProgramsKeepTheUsersPlatform()
    {
        QFETCH(QString, userChoice);
        QFETCH(QString, drawnWith);
        // xdg-open's stand-in, first on PATH, writes down the environment it was started with.
        QTemporaryDir dir;
        const QString record = dir.filePath(QStringLiteral("environment"));
        QFile opener(dir.filePath(QStringLiteral("xdg-open")));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\nenv > \"" + record.toUtf8() + ".part\" && mv \"" + record.toUtf8() +
                     ".part\" \"" + record.toUtf8() + "\"\n");
        opener.close();
        QVERIFY(opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"),
                           dir.path() + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (!userChoice.isEmpty())
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), userChoice);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(PLATFORM_CHOICE_PROBE), {});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()).trimmed(), drawnWith);

        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
        QFile opened(record);
        QVERIFY(opened.open(QIODevice::ReadOnly));
        QString platformSeen;
        for (const QByteArray& line : opened.readAll().split('\n')) {
            if (line.startsWith("QT_QPA_PLATFORM="))
                platformSeen = QString::fromUtf8(line.mid(int(qstrlen("QT_QPA_PLATFORM="))));
        }
        QCOMPARE(platformSeen, userChoice);
    }
};

QTEST_GUILESS_MAIN(QtPlatformChoiceX11Test)
#include "QtPlatformChoiceX11Test.moc"
