#include "model/BuildInfo.h"

BuildInfo BuildInfo::current()
{
    QString identifier = QStringLiteral(RESTBEACON_BUNDLE_ID);
    if (RESTBEACON_DEV_BUILD)
        identifier += QStringLiteral(".dev");
    return BuildInfo{identifier, QStringLiteral(RESTBEACON_SHORT_VERSION)};
}
