#pragma once

#include "core/data/money.h"

// A currency value rounded to whole cents, half away from zero, as amounts are shown and stored
// on documents.
Money RoundMoney(Money value);
