#pragma once

class WindowRegistry;

// The windows of the application core: administration, the report designer, the navigation
// pages and the guidance page. Each later subsystem has a registration function of its own,
// called beside this one at start.
void RegisterCoreWindows(WindowRegistry &windows);
