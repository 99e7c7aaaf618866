#pragma once

class WindowRegistry;

// The sales windows the main window opens through its commands.
void RegisterSalesWindows(WindowRegistry &windows);
