#pragma once

class WindowRegistry;

// The report windows the main window opens through their commands.
void RegisterReportWindows(WindowRegistry &windows);
