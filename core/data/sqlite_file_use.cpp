/*
 * Counts this process's users of each database file in a map keyed by device and inode, and lends
 * out one shared read-only handle per file. A SqliteFileUse adds a user, SqliteFileHandle opens
 * the handle on first request, and the last user to leave closes it. One mutex guards the map.
 */
#include "core/data/sqlite_file_use.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <optional>

namespace {

using FileId = std::pair<dev_t, ino_t>;

struct Use {
    int users = 0;
    int handle = -1;
};

std::mutex &UsesLock()
{
    static std::mutex lock;
    return lock;
}

std::map<FileId, Use> &Uses()
{
    static std::map<FileId, Use> uses;
    return uses;
}

FileId IdOf(const struct stat &status)
{
    return {status.st_dev, status.st_ino};
}

std::optional<FileId> IdAt(const std::string &path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return IdOf(status);
}

} // namespace

SqliteFileUse::SqliteFileUse(const std::string &path)
{
    const std::optional<FileId> file = IdAt(path);
    if (!file)
        return;
    m_file = *file;
    m_registered = true;
    const std::lock_guard lock(UsesLock());
    ++Uses()[m_file].users;
}

SqliteFileUse::~SqliteFileUse()
{
    if (!m_registered)
        return;
    const std::lock_guard lock(UsesLock());
    // Looked up by the identity stored at construction, so the entry is found even if the path now
    // names another file.
    const auto use = Uses().find(m_file);
    // Of two users, the first to leave brings the count to 1 and stops here.
    if (--use->second.users > 0)
        return;
    if (use->second.handle >= 0)
        ::close(use->second.handle);
    Uses().erase(use);
}

int SqliteFileHandle(const std::string &path)
{
    const std::optional<FileId> file = IdAt(path);
    if (!file)
        return -1;
    // Held across the open, so two first callers cannot each open a handle and lose one.
    const std::lock_guard lock(UsesLock());
    const auto use = Uses().find(*file);
    if (use == Uses().end())
        return -1;
    if (use->second.handle < 0) {
        const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat status {};
        if (handle < 0 || ::fstat(handle, &status) != 0 || IdOf(status) != *file)
            return -1; // replaced meanwhile: a handle on another file is never closed here, as
                       // connections of this process may hold that file's locks
        use->second.handle = handle;
    }
    return use->second.handle;
}
