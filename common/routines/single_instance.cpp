/*
 * Holds a lock file for as long as the SingleInstance object lives.
 */
#include "common/routines/single_instance.h"

#include <QDir>

QString SingleInstance::lockPath()
{
    return QDir::tempPath() + QStringLiteral("/Tallu商业管理软件.lock");
}

SingleInstance::Result SingleInstance::acquire()
{
    m_lock = std::make_unique<QLockFile>(lockPath());
    m_lock->setStaleLockTime(0); // a lock whose process is gone is stale
    // Zero wait: a second copy gets its answer at once instead of blocking start-up.
    if (m_lock->tryLock(0))
        return Result::Acquired;
    return m_lock->error() == QLockFile::LockFailedError ? Result::HeldElsewhere
                                                         : Result::Unavailable;
}
