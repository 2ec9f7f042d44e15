#pragma once

// Where the quick-confirm hot key stands with the desktop.
enum class HotKeyStatus {
    idle,        // nothing registered
    pending,     // asked of the desktop, which has not answered yet
    registered,  // the combination is held; a press runs the action
    refused,     // the desktop refused the combination (another program holds it, or the key is unknown)
    unavailable, // this desktop offers no global hot keys to us
    waiting,     // the desktop's shortcut service is not running yet; asked once it starts
};
