#pragma once

class WindowRegistry;

// The quotation window and the parts-sale browsers the main window opens through its commands.
void RegisterQuoteWindows(WindowRegistry &windows);
