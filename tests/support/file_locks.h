#pragma once

#include <QString>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// Whether another process finds a lock on the file's shared range, where each SQLite connection
// in write-ahead mode holds a shared lock while it is open, and an exclusive connection its
// exclusive lock: what another program on the file goes by before it takes the file for unused.
// This process's own locks never conflict with it, so a child process looks.
inline bool OtherProcessesSeeFileLocked(const QString &path)
{
    const QByteArray file = path.toLocal8Bit();
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(file.constData(), O_RDONLY);
        struct flock probe = {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = 0x40000002; // after SQLite's pending and reserved bytes
        probe.l_len = 510;
        _exit(fd >= 0 && fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}
