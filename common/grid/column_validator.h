#pragma once

#include "core/data/column_rule.h"

#include <QValidator>

class QLineEdit;

// Lets a box take only what its column holds (ColumnRule): a number with no more whole digits
// and decimals than the column keeps (blank allowed), a whole number within its range, a text
// of at most the column's characters. NUL characters and lone surrogates are taken out of
// typed and pasted text, and a pasted text too long is cut at a character boundary. A number
// pasted with spaces, full-width characters or thousands commas (" 1 5 ", "１，２３４") is
// taken as its digits.
class ColumnValidator : public QValidator {
public:
    ColumnValidator(const ColumnRule &rule, QObject *parent);

    const ColumnRule &rule() const { return m_rule; }
    State validate(QString &input, int &position) const override;

private:
    ColumnRule m_rule;
};

// Gives the box the column's validator, replacing one given before by this function; a box
// with a validator of the window's own keeps that one. A rule without limits changes nothing.
// A number box tells beside itself what it takes when it refuses a key or a paste.
void LimitToColumn(QLineEdit *edit, const ColumnRule &rule);
