#include "breakui/ScreenIdentity.h"

#include <QScreen>
#include <QUuid>

QString ScreenIdentity::stableUUID(const QString& manufacturer, const QString& model,
                                   const QString& serialNumber, const QString& name)
{
    if (manufacturer.isEmpty() && model.isEmpty() && serialNumber.isEmpty() && name.isEmpty())
        return {};
    // Our own namespace, so the identifiers cannot collide with other name-based UUIDs.
    static const QUuid displayNamespace(QStringLiteral("{5d0c9a3e-7b41-4f6a-9c2e-1e8b3f6d2a90}"));
    // A separator that cannot occur in the fields keeps ("ab", "c") apart from ("a", "bc").
    const QString key = QStringList{manufacturer, model, serialNumber, name}.join(QChar(0x1F));
    return QUuid::createUuidV5(displayNamespace, key).toString(QUuid::WithoutBraces).toUpper();
}

QString ScreenIdentity::stableUUID(const QScreen* screen)
{
    if (!screen)
        return {};
    return stableUUID(screen->manufacturer(), screen->model(), screen->serialNumber(), screen->name());
}
