/*
 * Turns the totals of a document frame into two texts, its line count and its quantity, by putting
 * each behind the caption given.
 */
#include "common/frame/status_notes.h"

#include "common/frame/document_frame.h"
#include "core/data/field_format.h"

StatusNotes LineStatusNotes(const DocumentFrame &frame, const QString &linesCaption,
                            const QString &quantityCaption)
{
    const DocumentFrame::Totals totals = frame.totals();
    return {linesCaption + QString::number(totals.lines),
            quantityCaption +
                FormatFieldValue(QVariant::fromValue(totals.quantity), FieldType::quantity(2))};
}
