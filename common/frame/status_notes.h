#pragma once

#include <QString>

class DocumentFrame;

// What a document window writes into the main window's status panes s2 and s3: its caption and
// the number of lines shown, its caption and their total quantity.
struct StatusNotes {
    QString s2;
    QString s3;
};
StatusNotes LineStatusNotes(const DocumentFrame &frame, const QString &linesCaption,
                            const QString &quantityCaption);
