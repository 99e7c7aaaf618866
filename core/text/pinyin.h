#pragma once

#include <QString>

// Appends the pinyin initials of the text to result (upper-case letters, one per first-level
// GB2312 character). ASCII and other single-byte GBK characters are copied as they are; symbols,
// second-level and non-GB2312 characters add nothing. The result is not cleared first.
void GetPinyinInitials(const QString &text, QString &result);

// The initials of the text on their own, for search codes such as "张三" → "ZS".
QString pinyinInitials(const QString &text);
