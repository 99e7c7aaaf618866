#pragma once

class WindowRegistry;

// The sales-order window the main menu and the document numbers open.
void RegisterSalesOrderWindows(WindowRegistry &windows);
