#include "store/ImportFileReader.h"

#include "model/L.h"
#include "store/DataExporter.h"

#include <QFile>
#include <QJsonDocument>
#include <QStringDecoder>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens a regular file for reading, or gives -1. Opening does not wait: a pipe with no
// writer, a device or a folder is refused at once instead of blocking the import.
int openRegularFile(const QString& path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// How far from its start a file is looked at for text.
constexpr qsizetype kTextOpeningLength = 64;

} // namespace

QString ImportFileReader::description(ReadError error)
{
    switch (error) {
    case ReadError::incomplete:
        return L::pick("文件内容不完整", "File content is incomplete");
    case ReadError::tooLarge:
        return L::pick("文件太大，不像是导出的数据文件。",
                       "That file is too large to be an exported data file.");
    }
    return {};
}

Expected<QByteArray, ImportFileReader::ReadError> ImportFileReader::read(const QString& path)
{
    const int descriptor = openRegularFile(path);
    QFile file;
    if (descriptor < 0 || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (descriptor >= 0)
            ::close(descriptor);
        return ReadError::incomplete;
    }
    // A reported size already over the limit needs no read at all.
    if (!file.isSequential() && file.size() > maximumSize)
        return ReadError::tooLarge;

    // One byte more than allowed is enough to tell "too large" from "exactly the limit".
    QByteArray data;
    data.reserve(file.isSequential() ? 0 : file.size());
    while (data.size() <= maximumSize) {
        const QByteArray chunk = file.read(maximumSize + 1 - data.size());
        if (chunk.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                return ReadError::incomplete;
            break;
        }
        data.append(chunk);
    }
    if (data.size() > maximumSize)
        return ReadError::tooLarge;
    if (data.size() < minimumSize)
        return ReadError::incomplete;
    return data;
}

std::optional<QJsonObject> ImportFileReader::plainObject(const QByteArray& fileData)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(fileData, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

bool ImportFileReader::mayBeOlderLayout(const QByteArray& fileData)
{
    if (fileData.size() < DataExporter::minimumEncryptedSize)
        return false;
    // Nothing but zeros is a file whose content never reached the disk.
    if (std::all_of(fileData.cbegin(), fileData.cend(), [](char c) { return c == '\0'; }))
        return false;
    // Editors that save text with a byte-order mark put it before the object.
    const QByteArrayView text = QByteArrayView(fileData).startsWith("\xef\xbb\xbf")
                                    ? QByteArrayView(fileData).sliced(3)
                                    : QByteArrayView(fileData);
    // The older layout opens with a random salt and nonce: a start of text only (an
    // export, an HTML page, prose, whatever its encoding further on) is no such file, as
    // random bytes are printable that far about once in 10^28.
    const QByteArrayView opening = text.first(std::min<qsizetype>(text.size(), kTextOpeningLength));
    if (std::all_of(opening.cbegin(), opening.cend(), [](char c) {
            return (c >= ' ' && c <= '~') || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
        }))
        return false;
    // Blanks may come before the object, as JSON allows.
    const auto first = std::find_if(text.cbegin(), text.cend(),
                                    [](char c) { return c != ' ' && c != '\t' && c != '\n' && c != '\r'; });
    if (first == text.cend() || *first != '{')
        return true;
    // Decoding the whole text is what finds a byte that is no UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(text);
    return utf8.hasError();
}
