#pragma once

#include <QLineEdit>

// An amount box of a finance window, right-aligned.
inline QLineEdit *AmountBox(const char *name, bool readOnly)
{
    auto *box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(readOnly);
    box->setAlignment(Qt::AlignRight);
    return box;
}
