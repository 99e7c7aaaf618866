#pragma once

#include "core/data/money.h"
#include "payroll/entry/entry_pages.h"

class QLineEdit;
class QString;

// Decimals the pages show: quantities (件单位, 数量/每件, 计件数量, hours) and prices.
inline constexpr int QuantityDecimals = 2;
inline constexpr int PriceDecimals = 4;

// What the entry window's logic (entry_window.cpp) and its layout (entry_window_layout.cpp)
// share.
inline int Index(EntryPage page)
{
    return static_cast<int>(page);
}

// A box named for the form's field, read-only when only the window writes it.
QLineEdit *Box(const QString &name, bool readOnly = false);

// The amount a box holds; 0 when it holds none.
Money MoneyOf(const QLineEdit *box);
// Shows the box's amount with its decimals (a box being left takes its format).
void ShowFormatted(QLineEdit *box, int decimals);
