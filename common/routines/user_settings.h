#pragma once

#include <QSettings>

#include <memory>

// The operator's own settings on this computer (grid layouts, the last folder saved into), in
// the INI file named after the organisation and program that PrepareProgram sets.
std::unique_ptr<QSettings> UserSettings();
