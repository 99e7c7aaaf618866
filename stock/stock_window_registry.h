#pragma once

class WindowRegistry;

// The stock windows the main menu and the document numbers open.
void RegisterStockWindows(WindowRegistry &windows);
