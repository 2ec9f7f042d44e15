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

// How far from its start a file is looked at for printable ASCII.
constexpr qsizetype kTextOpeningLength = 64;

// The older layout opens with a random salt and nonce, followed by random ciphertext. How
// far a start must read as text in an encoding before it counts as text: over that many
// random bytes, the chance of reading as such text by accident is below 10^-20. Random
// bytes read as UTF-8 text (printable ASCII and whole multi-byte characters) at about 0.47
// a byte, so 64 bytes suffice; as GB18030 text in its everyday characters (those of GB2312,
// two bytes of 0xA1–0xFE) at about 0.6 a byte, so 96 bytes; as UTF-16 text after its
// byte-order mark (itself a chance of 2 in 65536) at about 0.85 a unit of two bytes, so
// 512 bytes. A file shorter than that is not judged by its encoding and still reaches the
// password.
constexpr qsizetype kUtf8Proof = 64;
constexpr qsizetype kGb18030Proof = 96;
constexpr qsizetype kUtf16Proof = 512;
// A run of zeros this long at the start is no salt, nonce and ciphertext (a chance of
// 2^-512): the file's first blocks were lost.
constexpr qsizetype kZeroedOpening = 64;

bool isTextCharacter(char32_t c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || QChar::isPrint(c);
}

bool isAsciiText(char c)
{
    return (c >= ' ' && c <= '~') || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Whether `bytes` decode to text characters only in `encoding`. A character cut at the end
// of `bytes` is kept back by the decoder, not an error: the file goes on past the proof.
bool decodesAsText(QByteArrayView bytes, QStringConverter::Encoding encoding)
{
    QStringDecoder decoder(encoding);
    const QString decoded = decoder(bytes);
    if (decoder.hasError())
        return false;
    const QList<uint> characters = decoded.toUcs4();
    return std::all_of(characters.cbegin(), characters.cend(),
                       [](uint c) { return isTextCharacter(char32_t(c)); });
}

// Whether `bytes` are GB18030 text in its everyday characters: printable ASCII, or two
// bytes of 0xA1–0xFE (the first at most 0xF7). Rarer characters are not looked for; a text
// that has them still reaches the password. A character cut at the end counts as whole.
bool isGb18030Text(QByteArrayView bytes)
{
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        if (first < 0x80) {
            if (!isAsciiText(char(first)))
                return false;
            ++i;
            continue;
        }
        if (first < 0xa1 || first > 0xf7)
            return false;
        if (i + 1 < bytes.size()) {
            const auto second = static_cast<unsigned char>(bytes[i + 1]);
            if (second < 0xa1 || second == 0xff)
                return false;
        }
        i += 2;
    }
    return true;
}

// Whether the start of `text` (past a UTF-8 byte-order mark) reads as text in one of the
// encodings an editor saves in, over enough bytes to be sure.
bool opensAsText(QByteArrayView text)
{
    if (text.size() >= kUtf8Proof && decodesAsText(text.first(kUtf8Proof), QStringConverter::Utf8))
        return true;
    if (text.size() >= kGb18030Proof && isGb18030Text(text.first(kGb18030Proof)))
        return true;
    const QByteArrayView afterMark = text.sliced(std::min<qsizetype>(2, text.size()));
    if (afterMark.size() < kUtf16Proof)
        return false;
    if (text.startsWith("\xff\xfe"))
        return decodesAsText(afterMark.first(kUtf16Proof), QStringConverter::Utf16LE);
    if (text.startsWith("\xfe\xff"))
        return decodesAsText(afterMark.first(kUtf16Proof), QStringConverter::Utf16BE);
    return false;
}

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
    // Zeros over the start, or nothing but zeros: blocks of the file never reached the disk.
    const QByteArrayView zeroed = QByteArrayView(fileData).first(std::min(fileData.size(), kZeroedOpening));
    if (std::all_of(zeroed.cbegin(), zeroed.cend(), [](char c) { return c == '\0'; }))
        return false;
    // Editors that save text with a byte-order mark put it before the object.
    const QByteArrayView text = QByteArrayView(fileData).startsWith("\xef\xbb\xbf")
                                    ? QByteArrayView(fileData).sliced(3)
                                    : QByteArrayView(fileData);
    // The older layout opens with a random salt and nonce: a start of text only (an
    // export, an HTML page, prose, whatever its encoding further on) is no such file, as
    // random bytes are printable that far about once in 10^28.
    const QByteArrayView opening = text.first(std::min<qsizetype>(text.size(), kTextOpeningLength));
    if (std::all_of(opening.cbegin(), opening.cend(), isAsciiText))
        return false;
    // Nor is text in another encoding: Chinese prose, an export re-saved as UTF-16.
    if (opensAsText(text))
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
