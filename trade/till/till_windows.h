#pragma once

class WindowRegistry;

// The till and the member windows, for the main window's commands.
void RegisterTillWindows(WindowRegistry &windows);
