#pragma once

#include <QRandomGenerator>
#include <QString>

// Every random choice of the engine (reminder texts, break activities, cancel tokens)
// comes from here; tests seed it to get a repeatable run.
class RandomSource final {
public:
    RandomSource();
    explicit RandomSource(quint32 seed);

    // A whole number in [0, bound); 0 when bound <= 0.
    int bounded(int bound);
    // A real number uniformly distributed in [a, b].
    double uniform(double a, double b);
    // A fresh opaque token (a UUID text) for cancelling delayed work.
    QString token();

private:
    QRandomGenerator m_generator;
};
