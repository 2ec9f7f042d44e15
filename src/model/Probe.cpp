#include "model/Probe.h"

#include "model/Clock.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only a plain file that we own and that has no other name is ours to append to: a
// link planted by someone else could otherwise make us write into another file.
bool isOwnPlainFile(const struct stat& info)
{
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && info.st_nlink == 1;
}

} // namespace

bool Probe::tracesFor(const BuildInfo& build)
{
    return build.isDevelopment() || build.shortVersion.contains(QLatin1String("test"));
}

QString Probe::defaultPath()
{
    return QStringLiteral("/tmp/restbeacon-dev-probe.log");
}

Probe::Probe(const BuildInfo& build, QString path, const Clock* clock)
    : m_path(std::move(path)), m_clock(clock), m_enabled(tracesFor(build))
{
}

Probe& Probe::shared()
{
    static Probe probe(BuildInfo::current());
    return probe;
}

QString Probe::timestamp() const
{
    const QDateTime now = m_clock ? m_clock->now() : QDateTime::currentDateTime();
    return now.toLocalTime().toString(QStringLiteral("HH:mm:ss.zzz"));
}

void Probe::append(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    const QByteArray path = QFile::encodeName(m_path);
    // O_NONBLOCK keeps a planted FIFO from blocking the open; it refuses below.
    const int fd =
        ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
               S_IRUSR | S_IWUSR);
    if (fd < 0) {
        struct stat existing {};
        if (::lstat(path.constData(), &existing) == 0 && !isOwnPlainFile(existing))
            m_enabled = false;
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !isOwnPlainFile(info)) {
        m_enabled = false;
        ::close(fd);
        return;
    }
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        data += written;
        left -= written;
    }
    ::close(fd);
}
