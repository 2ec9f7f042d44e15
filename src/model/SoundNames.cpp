/*
 * Builds the name list once, on first use, as a function-local static; isKnown matches a name
 * exactly, case included, against that list.
 */
#include "model/SoundNames.h"

const QStringList& SoundNames::all()
{
    static const QStringList names{
        QStringLiteral("Basso"),     QStringLiteral("Blow"),  QStringLiteral("Bottle"),
        QStringLiteral("Frog"),      QStringLiteral("Funk"),  QStringLiteral("Glass"),
        QStringLiteral("Hero"),      QStringLiteral("Morse"), QStringLiteral("Ping"),
        QStringLiteral("Pop"),       QStringLiteral("Purr"),  QStringLiteral("Sosumi"),
        QStringLiteral("Submarine"), QStringLiteral("Tink"),
    };
    return names;
}

bool SoundNames::isKnown(const QString& name)
{
    return all().contains(name);
}
