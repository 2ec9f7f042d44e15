#pragma once

#include <QObject>

// How a later start of the program reaches the copy that runs: it asks it to show its
// panel, and this copy tells whoever listens.
class RunningInstance : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~RunningInstance() override = default;

    // Starts answering later starts. False when none can reach this copy.
    virtual bool publish() = 0;

Q_SIGNALS:
    void showPanelRequested();
};
