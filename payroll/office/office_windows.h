#pragma once

class WindowRegistry;

// The office windows the main window opens: the document store, the daily notes, the notice
// board and the suggestion box with its list.
void RegisterOfficeWindows(WindowRegistry &windows);
