/*
 * Draws every value from one QRandomGenerator, seeded securely by default or from a fixed seed for
 * a repeatable sequence.
 */
#include "model/RandomSource.h"

#include <QUuid>

RandomSource::RandomSource() : m_generator(QRandomGenerator::securelySeeded()) {}

RandomSource::RandomSource(quint32 seed) : m_generator(seed) {}

int RandomSource::bounded(int bound)
{
    return bound <= 0 ? 0 : static_cast<int>(m_generator.bounded(bound));
}

double RandomSource::uniform(double a, double b)
{
    return a + (b - a) * m_generator.generateDouble();
}

QString RandomSource::token()
{
    QByteArray bytes(16, Qt::Uninitialized);
    // Four 32-bit draws fill the 16 bytes read as the UUID.
    m_generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), 4);
    return QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces);
}
