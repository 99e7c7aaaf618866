/*
 * Keeps typed text within a number of GBK bytes, where a Chinese character takes two and an ASCII
 * one takes one. Line edits use a validator, plain text edits a cut after each change.
 */
#include "common/ui/gbk_limit.h"

#include "core/text/gbk.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

GbkLimitValidator::GbkLimitValidator(int maxBytes, QObject *parent)
    : QValidator(parent)
    , m_maxBytes(maxBytes)
{
}

QValidator::State GbkLimitValidator::validate(QString &input, int &) const
{
    // Invalid makes the line edit refuse the keystroke.
    return GbkByteLength(input) <= m_maxBytes ? Acceptable : Invalid;
}

void GbkLimitValidator::fixup(QString &input) const
{
    input = CutToGbkBytes(input, m_maxBytes);
}

void LimitGbkBytes(QLineEdit *edit, int maxBytes)
{
    edit->setValidator(new GbkLimitValidator(maxBytes, edit));
}

void LimitGbkBytes(QComboBox *box, int maxBytes)
{
    // A box that is not editable has no line edit to limit.
    if (box->lineEdit())
        LimitGbkBytes(box->lineEdit(), maxBytes);
}

void LimitGbkBytes(QPlainTextEdit *edit, int maxBytes)
{
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, maxBytes] {
        const QString text = edit->toPlainText();
        if (GbkByteLength(text) <= maxBytes)
            return;
        const QString cut = CutToGbkBytes(text, maxBytes);
        // Emits textChanged again; the nested call finds the cut text within the limit and
        // returns. The cursor jumps to the start, hence the move below.
        edit->setPlainText(cut);
        QTextCursor cursor = edit->textCursor();
        cursor.movePosition(QTextCursor::End);
        edit->setTextCursor(cursor);
    });
}
