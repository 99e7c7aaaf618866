#pragma once

#include "payroll/entry/entry_pages.h"

class QLineEdit;
class QString;

// What the entry window's logic (entry_window.cpp) and its layout (entry_window_layout.cpp)
// share.
inline int Index(EntryPage page)
{
    return static_cast<int>(page);
}

// A box named for the form's field, read-only when only the window writes it.
QLineEdit *Box(const QString &name, bool readOnly = false);
