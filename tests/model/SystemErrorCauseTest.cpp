/*
 * Tests SystemErrorCause, which sorts a failure into a Kind, taken from an errno value, from a Qt
 * file error text plus the errno read after it, or given directly. zh and en give the Chinese and
 * English wording, and message picks one by the current L::lang. The first table maps each cause
 * to both wordings; the second checks which Kind and text fromFileError settles on.
 */
#include "model/SystemErrorCause.h"
#include "model/L.h"

#include <QFile>
#include <QTest>

#include <cerrno>
#include <cstring>

// Lets QTest table columns and QFETCH carry SystemErrorCause values.
Q_DECLARE_METATYPE(SystemErrorCause)

// The system's refusals are worded in the interface language; only a cause without words of
// its own keeps the system's text, the same in both languages.
class SystemErrorCauseTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The tests switch L::lang, so it is put back to AppLanguage::system after each one and later
    // tests start alike.
    void cleanup() { L::lang = AppLanguage::system; }

    void causesAreWordedInTheInterfaceLanguage_data()
    {
        QTest::addColumn<SystemErrorCause>("cause");
        QTest::addColumn<QString>("zh");
        QTest::addColumn<QString>("en");
        using Kind = SystemErrorCause::Kind;
        // The expected words for causes without wording of their own come from strerror on the
        // running system, so these rows do not fix that text.
        const auto system = [](int error) { return QString::fromLocal8Bit(std::strerror(error)); };

        QTest::newRow("no space") << SystemErrorCause::fromErrno(ENOSPC) << "磁盘空间不足"
                                  << "The disk is full";
        QTest::newRow("access refused") << SystemErrorCause::fromErrno(EACCES) << "没有权限"
                                        << "Permission denied";
        // EPERM and EACCES are distinct errno values that land on the same wording.
        QTest::newRow("operation not permitted") << SystemErrorCause::fromErrno(EPERM) << "没有权限"
                                                 << "Permission denied";
        QTest::newRow("read-only") << SystemErrorCause::fromErrno(EROFS) << "磁盘为只读"
                                   << "The disk is read-only";
        QTest::newRow("quota") << SystemErrorCause::fromErrno(EDQUOT) << "磁盘配额已用完"
                               << "The disk quota is used up";
        QTest::newRow("missing") << SystemErrorCause::fromErrno(ENOENT) << "文件或文件夹不存在"
                                 << "No such file or folder";
        QTest::newRow("timed out") << SystemErrorCause::fromErrno(ETIMEDOUT) << "连接超时"
                                   << "The connection timed out";
        QTest::newRow("connection refused") << SystemErrorCause::fromErrno(ECONNREFUSED) << "服务器拒绝了连接"
                                            << "The server refused the connection";
        QTest::newRow("host not found") << SystemErrorCause(Kind::hostNotFound) << "找不到服务器"
                                        << "The server could not be found";
        // Anything else: the system's own text, whatever the interface language.
        QTest::newRow("not a directory")
            << SystemErrorCause::fromErrno(ENOTDIR) << system(ENOTDIR) << system(ENOTDIR);
        QTest::newRow("another cause with its text")
            << SystemErrorCause(Kind::other, "SSL handshake failed") << "SSL handshake failed"
            << "SSL handshake failed";
        // Kind::other with no text falls back to a fixed unknown-error wording in each language.
        QTest::newRow("another cause without a text") << SystemErrorCause(Kind::other) << "未知错误"
                                                      << "Unknown error";
    }

    void causesAreWordedInTheInterfaceLanguage()
    {
        QFETCH(SystemErrorCause, cause);
        QFETCH(QString, zh);
        QFETCH(QString, en);
        QCOMPARE(cause.zh(), zh);
        QCOMPARE(cause.en(), en);
        // Worded when shown: the same cause follows a switch of the language.
        L::lang = AppLanguage::zh;
        QCOMPARE(cause.message(), zh);
        L::lang = AppLanguage::en;
        QCOMPARE(cause.message(), en);
    }

    // A failed file call as Qt reports it: its text, and errno read right after the call.
    void fileErrorsTakeTheirCauseFromErrno_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("error");
        QTest::addColumn<SystemErrorCause>("cause");
        using Kind = SystemErrorCause::Kind;
        // What a device says that has no text of its own, as after a write cut short.
        const QString noText = QFile().errorString();
        // When the text is exactly the system's text for the errno, or is empty, or is the generic
        // text a fresh QFile reports, errno decides the kind: ENOSPC becomes noSpace.
        QTest::newRow("the system's text for errno")
            << qt_error_string(ENOSPC) << ENOSPC << SystemErrorCause(Kind::noSpace);
        QTest::newRow("a write cut short by a full disk")
            << noText << ENOSPC << SystemErrorCause(Kind::noSpace);
        QTest::newRow("a write cut short over quota")
            << noText << EDQUOT << SystemErrorCause(Kind::quotaExceeded);
        // EFBIG has no kind of its own, so the cause becomes other and carries the system's text
        // for EFBIG. With errno 0 as well, there is no text at all.
        QTest::newRow("a write cut short by a cause without words")
            << noText << EFBIG << SystemErrorCause(Kind::other, qt_error_string(EFBIG));
        QTest::newRow("no text and no errno") << noText << 0 << SystemErrorCause(Kind::other);
        QTest::newRow("an empty text") << QString() << ENOSPC << SystemErrorCause(Kind::noSpace);
        // A text that is not the errno's own text wins over the errno, so EACCES is ignored here
        // and the cause is other, carrying that text.
        QTest::newRow("Qt's own text beside an unrelated errno")
            << "Could not remove the source file" << EACCES
            << SystemErrorCause(Kind::other, "Could not remove the source file");
    }

    void fileErrorsTakeTheirCauseFromErrno()
    {
        QFETCH(QString, text);
        QFETCH(int, error);
        QFETCH(SystemErrorCause, cause);
        const SystemErrorCause taken = SystemErrorCause::fromFileError(text, error);
        QCOMPARE(taken.kind(), cause.kind());
        QCOMPARE(taken.zh(), cause.zh());
        QCOMPARE(taken.en(), cause.en());
    }
};

QTEST_GUILESS_MAIN(SystemErrorCauseTest)
#include "SystemErrorCauseTest.moc"
