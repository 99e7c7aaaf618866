#pragma once

class WindowRegistry;

// The administration windows the main menu opens: operators and passwords, operator rights,
// company and branches.
void RegisterAdminWindows(WindowRegistry &windows);
