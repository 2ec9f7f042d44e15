#pragma once

#include <chrono>

// Gives the heap's free pages back to the system a moment after a burst of allocations
// has been freed (start-up, the break windows closing). Without it the C library keeps
// them, and the idle tray program stays as large as it was at its busiest.
class MemoryTrim final {
public:
    MemoryTrim() = delete;

    // Long enough for windows deleted later in this turn of the event loop to be gone.
    static constexpr std::chrono::milliseconds kDelay{1500};

    // Trims once, kDelay from now; calls in between share that one trim.
    static void soon();
    // Trims now.
    static void now();
    // How many trims ran (for tests).
    static int count();
};
