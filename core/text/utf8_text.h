#pragma once

#include <QByteArrayView>

// Texts an engine hands over as UTF-8, written on without making a QString of them.

// Whether QString::fromUtf8 takes `utf8` as it is, so that its UTF-8 again is the same bytes:
// well-formed (no stray, overlong or truncated sequence, no surrogate, nothing past U+10FFFF) and
// not beginning with a byte order mark, which fromUtf8 drops.
bool Utf8TakenAsIs(QByteArrayView utf8);

// Whether every character of `utf8`, taken as is, is a space (QChar::isSpace): a blank text.
bool IsBlankUtf8(QByteArrayView utf8);
