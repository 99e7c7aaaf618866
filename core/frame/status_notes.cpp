/*
 * Builds two status texts from one totals() reading: the line count after its caption, and the
 * quantity formatted as FieldType::quantity(2).
 */
#include "core/frame/status_notes.h"

#include "core/data/field_format.h"
#include "core/frame/document_frame.h"

StatusNotes LineStatusNotes(const DocumentFrame &frame, const QString &linesCaption,
                            const QString &quantityCaption)
{
    const DocumentFrame::Totals totals = frame.totals();
    return {linesCaption + QString::number(totals.lines),
            quantityCaption +
                FormatFieldValue(QVariant::fromValue(totals.quantity), FieldType::quantity(2))};
}
