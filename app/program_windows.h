#pragma once

class WindowRegistry;

// Registers every window class the program's commands open: the core windows and each
// subsystem's, as the program runs them.
void RegisterProgramWindows(WindowRegistry &windows);
