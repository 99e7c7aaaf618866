#pragma once

#include "core/data/money.h"

class QLineEdit;
class QString;

// What the till window's actions (till_window.cpp) and its layout (till_window_layout.cpp)
// share.

// An amount as the till shows it: "￥12.50".
QString yuan(Money amount);
// The amount a box holds; 0 when it holds none.
Money typedMoney(const QLineEdit *box);
