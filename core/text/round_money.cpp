/*
 * Rounds a money value to two decimals using Money's own rounding.
 */
#include "core/text/round_money.h"

Money RoundMoney(Money value)
{
    return value.rounded(2);
}
