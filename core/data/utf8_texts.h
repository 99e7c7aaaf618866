#pragma once

#include <QByteArrayView>
#include <QVector>

// The columns whose texts a read hands over as the engine's own UTF-8, not made into values: a
// long export writes them to its file as they are. For each row, `texts[i]` is a marked column's
// text (valid until the next row), its `values[i]` then left invalid; a null view where the
// column holds no text or the reader hands none so (a statement's first row on SQLite, which
// comes through the driver).
struct Utf8Texts {
    QVector<bool> columns;
    QVector<QByteArrayView> texts;
};
