#pragma once

#include "core/data/money.h"

#include <QString>

// A display mask: literal text around one number pattern, as report footers, total boxes and
// group summaries show their figures ("业务= 0 项", "￥0.00", "￥#.00", "0.##", "0%",
// "（小计金额）：￥0.##"). The pattern is the first run of '0', '#', '.' and ','. Before the
// point a '0' is a digit always shown, a '#' one shown only when not a leading zero; but a
// figure never starts with its point, so "#.00" writes 0 as "0.00" and 0.5 as "0.50", while
// "#.##" and "#" write 0 as nothing. After the point a '0' is a decimal always shown, a '#' one
// shown when not a trailing zero. A ',' groups thousands; a '%' in the text after the pattern
// shows the value times 100. Rounded half away from zero; a negative value gets its sign before
// the number. A mask without a pattern is shown as it is.
QString FormatMask(const QString &mask, Money value);

// The mask as a money figure is shown with it: exactly two decimals, always shown ("￥#.##"
// becomes "￥#.00", "0.##" and "0" become "0.00"), so that a money footer never drops a cent
// digit; a mask without a pattern stays as it is.
QString MoneyMask(const QString &mask);
