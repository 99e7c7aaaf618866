#pragma once

class WindowRegistry;

// The payroll windows the main window opens.
void RegisterPayrollWindows(WindowRegistry &windows);
