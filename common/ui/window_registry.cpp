/*
 * Maps a window's class name to its meta object and factory, so that a window can be looked up or
 * made from a name alone.
 */
#include "common/ui/window_registry.h"

#include <QMetaObject>

const QMetaObject *WindowRegistry::windowClass(const QString &windowClass) const
{
    const auto found = m_classes.constFind(windowClass);
    return found == m_classes.constEnd() ? nullptr : found->meta;
}

QWidget *WindowRegistry::create(const QString &windowClass, const WindowContext &context) const
{
    const auto found = m_classes.constFind(windowClass);
    return found == m_classes.constEnd() ? nullptr : found->make(context);
}

void WindowRegistry::addClass(const QMetaObject &meta, Factory make)
{
    // Registering the same class name again replaces the earlier entry.
    m_classes.insert(QString::fromLatin1(meta.className()), Entry{&meta, std::move(make)});
}
