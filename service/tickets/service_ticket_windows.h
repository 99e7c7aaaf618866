#pragma once

class WindowRegistry;

// The service desk's ticket windows.
void RegisterServiceTicketWindows(WindowRegistry &windows);
