#include "store/ImportFileReader.h"

#include "core/model/L.h"

#include <QFile>
#include <QJsonDocument>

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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadError::incomplete;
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
