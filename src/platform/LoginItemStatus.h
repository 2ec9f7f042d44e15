#pragma once

// Whether the application starts with the user's session.
enum class LoginItemStatus {
    notRegistered,
    enabled,
    requiresApproval, // the desktop waits for the user to allow it (never on freedesktop autostart)
    notFound,         // the application's own program cannot be located
};
