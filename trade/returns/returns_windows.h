#pragma once

class WindowRegistry;

// The windows of sales returns, registered with the main window's registry.
void RegisterReturnWindows(WindowRegistry &windows);
