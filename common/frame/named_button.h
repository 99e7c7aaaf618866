#pragma once

#include <QString>
#include <QToolButton>

// A tool button with the object name the windows' rules and tests address it by.
inline QToolButton *NamedToolButton(const char *name, const QString &caption)
{
    auto *button = new QToolButton;
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    return button;
}
