#pragma once

#include <QValidator>

class QPlainTextEdit;

// Text columns whose width is counted in GBK bytes: SQLite does not enforce lengths, so the
// boxes do. A line edit takes the validator; a multi-line box the guard, which cuts what is
// typed or pasted past the limit at a character boundary.
class GbkLimitValidator : public QValidator {
public:
    GbkLimitValidator(int maxBytes, QObject *parent = nullptr);
    State validate(QString &input, int &position) const override;
    void fixup(QString &input) const override;

private:
    int m_maxBytes;
};

// Sets the validator on a line edit (or the line edit of an editable combo box).
void LimitGbkBytes(class QLineEdit *edit, int maxBytes);
void LimitGbkBytes(class QComboBox *box, int maxBytes);
void LimitGbkBytes(QPlainTextEdit *edit, int maxBytes);
