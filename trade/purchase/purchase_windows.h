#pragma once

class WindowRegistry;

// The purchase windows the main menu and the document numbers open.
void RegisterPurchaseWindows(WindowRegistry &windows);
