#pragma once

class WindowRegistry;

// The administration windows the main menu opens: operators and passwords, operator rights,
// company and branches, common data settings, approval queue, operation log, data
// initialisation.
void RegisterAdminWindows(WindowRegistry &windows);
