#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// One QOLN per computer. The lock lives in the machine's temporary folder (TMPDIR), so every
// installation on the computer shares it, and a crashed copy's stale lock is taken over.
class SingleInstance {
public:
    enum class Result { Acquired, HeldElsewhere, Unavailable };
    static QString lockPath();
    // Unavailable (the lock file cannot be made) lets start-up go on without the guard.
    Result acquire();

private:
    std::unique_ptr<QLockFile> m_lock;
};
