#pragma once

#include <QApplication>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

class QScreen;

// Screens of a test's own choosing on the offscreen platform, described as Qt's offscreen
// configuration JSON ({"screens": [{"name", "x", "y", "width", "height", ...}]}).
class FakeScreens final {
public:
    // Runs `Test` in an application on those screens; a test's main() is this call.
    template <typename Test> static int run(const char* json, int argc, char** argv)
    {
        QTemporaryDir folder;
        if (!use(folder, json))
            return 1;
        QApplication app(argc, argv);
        Test test;
        return QTest::qExec(&test, argc, argv);
    }

    // The screen of that name; nothing when there is none.
    static QScreen* named(const QString& name);

private:
    // Points the platform at `json`, written into `folder`, before the application starts.
    static bool use(const QTemporaryDir& folder, const char* json);
};
