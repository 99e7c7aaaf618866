#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Some limits and codes of the business data are defined on the GBK code page (a log text of at
// most 40 bytes, grid columns measured in bytes, pinyin from GB2312 codes) while every text is
// Unicode; these helpers are the one place that looks at a text as GBK.

// Length in UTF-16 units of the character starting at position: 2 for a surrogate pair, else 1.
qsizetype CharacterSize(QStringView text, qsizetype position);

// The GBK bytes of one character: one byte for ASCII (and the euro sign), two for the others GBK
// knows, and none for a character GBK has no code for (supplementary-plane characters, lone
// surrogates).
QByteArray GbkCode(QStringView character);

// Bytes the text takes in GBK; a character GBK cannot write counts as a double-byte one.
int GbkByteLength(const QString &text);

// The longest start of the text that fits in maxBytes GBK bytes, ending on a whole character.
QString CutToGbkBytes(const QString &text, int maxBytes);
