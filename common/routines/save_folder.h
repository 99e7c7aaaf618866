#pragma once

#include <QString>

// Save dialogs open in the folder the operator last saved a file into (kept in the user's
// settings), else in the user's documents folder: never in the program's working folder.
QString SaveDialogFolder();
// Remembers the folder of a file the operator chose in a save dialog.
void RememberSaveFolder(const QString &savedFile);
