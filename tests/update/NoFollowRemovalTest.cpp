/*
 * Checks that `NoFollowRemoval::removeEntries` deletes matching entries of a folder only when
 * their nesting stays within `kDepthLimit`. Past the limit it returns false and leaves the tree in
 * place. An entry whose name does not match survives either way.
 */
#include "update/core/NoFollowRemoval.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class NoFollowRemovalTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aTreeDeeperThanTheLimitIsLeftAndReported_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("removed");
        // One row sits exactly at the limit and one a level past it, so the boundary is tested
        // from both sides.
        QTest::newRow("as deep as the limit") << NoFollowRemoval::kDepthLimit << true;
        QTest::newRow("one deeper") << NoFollowRemoval::kDepthLimit + 1 << false;
    }

    void aTreeDeeperThanTheLimitIsLeftAndReported()
    {
        QFETCH(int, depth);
        QFETCH(bool, removed);
        QTemporaryDir root;
        // "download-1/d/d/...": `depth` folders, one inside the other, a file at the bottom.
        QString deepest = root.path() + "/download-1";
        // `download-1` counts as the first level, so the loop starts at 1. For example, a depth of
        // 3 builds `download-1/d/d` with the file inside the last `d`.
        for (int level = 1; level < depth; ++level)
            deepest += "/d";
        QVERIFY(QDir().mkpath(deepest));
        QFile file(deepest + "/file");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(QDir().mkpath(root.path() + "/kept"));

        // Only names starting with "download-" are chosen. The `kept` folder checks that the
        // predicate, not the whole folder, decides what goes.
        QCOMPARE(NoFollowRemoval::removeEntries(
                     root.path(), [](const QString& name) { return name.startsWith("download-"); }),
                 removed);
        QCOMPARE(QFileInfo::exists(root.path() + "/download-1"), !removed);
        QVERIFY(QFileInfo::exists(root.path() + "/kept"));
    }
};

QTEST_GUILESS_MAIN(NoFollowRemovalTest)
#include "NoFollowRemovalTest.moc"
