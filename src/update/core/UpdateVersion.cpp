/*
 * Pure text helpers for release versions: numericParts reduces a version to whole-number parts for
 * compareVersions, and the other functions vet, clean and name a release.
 */
#include "update/core/UpdateVersion.h"

#include <QList>
#include <QRegularExpression>

namespace {
QList<qint64> numericParts(const QString& version)
{
    QList<qint64> parts;
    // Empty pieces are skipped, so "1..2" gives [1, 2]; a dropped piece shifts the rest left, so
    // "1.x.3" compares as 1.3.
    for (const QString& part : version.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        // An optional sign and decimal digits, nothing else ("1-beta", " 1" and "x" drop out).
        static const QRegularExpression number(QStringLiteral("\\A[+-]?[0-9]+\\z"));
        if (!number.match(part).hasMatch())
            continue;
        // A run of digits too large for qint64 fails here and is dropped as well.
        bool ok = false;
        const qint64 value = part.toLongLong(&ok);
        if (ok)
            parts.append(value);
    }
    return parts;
}
} // namespace

bool UpdateVersion::compareVersions(const QString& candidate, const QString& current)
{
    const QList<qint64> a = numericParts(candidate);
    const QList<qint64> b = numericParts(current);
    // "1.10" against "1.9" gives [1, 10] and [1, 9], and 10 > 9 makes it newer; "1.0" against "1"
    // pads to [1, 0] and ends equal, so false.
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const qint64 left = i < a.size() ? a[i] : 0;
        const qint64 right = i < b.size() ? b[i] : 0;
        if (left != right)
            return left > right;
    }
    return false;
}

bool UpdateVersion::isAcceptable(const QString& version)
{
    static const QRegularExpression allowed(QStringLiteral("\\A[0-9A-Za-z.+-]{1,64}\\z"));
    return allowed.match(version).hasMatch();
}

QString UpdateVersion::fromTag(const QString& tag)
{
    qsizetype begin = 0;
    qsizetype end = tag.size();
    const auto isV = [](QChar c) { return c == QLatin1Char('v') || c == QLatin1Char('V'); };
    while (begin < end && isV(tag[begin]))
        ++begin;
    while (end > begin && isV(tag[end - 1]))
        --end;
    return tag.mid(begin, end - begin);
}

QString UpdateVersion::installerFileName(const QString& version, const QString& platformKey)
{
    return QStringLiteral("Restbeacon-v") + version + QLatin1Char('-') + platformKey +
           QStringLiteral(".tar.gz");
}
