#pragma once

class WindowRegistry;

// The formula, material budget and production windows.
void RegisterProductionWindows(WindowRegistry &windows);
