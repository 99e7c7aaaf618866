#include "tests/core/data/failing_disk.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

// What a write or truncation replaced, to be put back if no sync makes it stay.
struct Replaced {
    std::string path;
    std::int64_t offset = 0;
    std::string bytes;
};

struct Disk {
    std::mutex mutex;
    sqlite3_vfs *below = nullptr;
    sqlite3_vfs vfs{};
    std::vector<Replaced> replaced;             // in the order written
    std::map<std::string, std::int64_t> synced; // the size at the last sync, of files written since
    std::map<std::string, int> syncs;
    // Our methods for each set of the layer below's, which differ by file kind.
    std::map<const sqlite3_io_methods *, std::unique_ptr<sqlite3_io_methods>> methods;
    FailingDisk::Failure failure = FailingDisk::Failure::WriteError;
    int countdown = 0; // the operations still to succeed before failing; 0: none planned
    bool failing = false;
};

Disk *TheDisk = nullptr;

// Kept after the layer below's own state in the file SQLite hands us.
struct Extra {
    const sqlite3_io_methods *below;
    std::string path; // empty for a temporary file
};

int ExtraOffset()
{
    return (TheDisk->below->szOsFile + 7) & ~7;
}

Extra &ExtraOf(sqlite3_file *file)
{
    return *reinterpret_cast<Extra *>(reinterpret_cast<char *>(file) + ExtraOffset());
}

// Whether an operation that counts towards the failure (a write, or a sync for SyncError) fails.
bool Fails(bool counts)
{
    Disk &disk = *TheDisk;
    if (!disk.failing && counts && disk.countdown > 0 && --disk.countdown == 0)
        disk.failing = true;
    return disk.failing;
}

// Keeps what [offset, end) of the file holds now; false when it cannot be read.
bool Remember(sqlite3_file *file, std::int64_t offset, std::int64_t end)
{
    Extra &extra = ExtraOf(file);
    if (extra.path.empty())
        return true;
    sqlite3_int64 size = 0;
    extra.below->xFileSize(file, &size);
    TheDisk->synced.try_emplace(extra.path, size);
    end = std::min<std::int64_t>(end, size);
    if (offset >= end)
        return true;
    std::string bytes(std::size_t(end - offset), '\0');
    if (extra.below->xRead(file, bytes.data(), int(bytes.size()), offset) != SQLITE_OK)
        return false;
    TheDisk->replaced.push_back({extra.path, offset, std::move(bytes)});
    return true;
}

int Write(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
{
    const std::lock_guard lock(TheDisk->mutex);
    if (Fails(TheDisk->failure != FailingDisk::Failure::SyncError))
        return TheDisk->failure == FailingDisk::Failure::Full ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    if (!Remember(file, offset, offset + amount))
        return SQLITE_IOERR_WRITE;
    return ExtraOf(file).below->xWrite(file, data, amount, offset);
}

int Truncate(sqlite3_file *file, sqlite3_int64 size)
{
    const std::lock_guard lock(TheDisk->mutex);
    if (Fails(false))
        return SQLITE_IOERR_TRUNCATE;
    if (!Remember(file, size, INT64_MAX))
        return SQLITE_IOERR_TRUNCATE;
    return ExtraOf(file).below->xTruncate(file, size);
}

int Sync(sqlite3_file *file, int flags)
{
    const std::lock_guard lock(TheDisk->mutex);
    if (Fails(TheDisk->failure == FailingDisk::Failure::SyncError))
        return SQLITE_IOERR_FSYNC;
    Extra &extra = ExtraOf(file);
    const int result = extra.below->xSync(file, flags);
    if (result == SQLITE_OK && !extra.path.empty()) {
        std::erase_if(TheDisk->replaced,
                      [&](const Replaced &replaced) { return replaced.path == extra.path; });
        TheDisk->synced.erase(extra.path);
        ++TheDisk->syncs[extra.path];
    }
    return result;
}

int Close(sqlite3_file *file)
{
    Extra &extra = ExtraOf(file);
    const int result = extra.below->xClose(file);
    extra.~Extra();
    return result;
}

int Open(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    Disk &disk = *TheDisk;
    const int result = disk.below->xOpen(disk.below, name, file, flags, outFlags);
    // A file the layer below gave no methods is never closed.
    if (!file->pMethods)
        return result;
    const std::lock_guard lock(disk.mutex);
    std::unique_ptr<sqlite3_io_methods> &ours = disk.methods[file->pMethods];
    if (!ours) {
        ours = std::make_unique<sqlite3_io_methods>(*file->pMethods);
        ours->xClose = Close;
        ours->xWrite = Write;
        ours->xTruncate = Truncate;
        ours->xSync = Sync;
    }
    new (&ExtraOf(file)) Extra{file->pMethods, name ? name : ""};
    file->pMethods = ours.get();
    return result;
}

int Delete(sqlite3_vfs *, const char *name, int syncDirectory)
{
    Disk &disk = *TheDisk;
    const std::lock_guard lock(disk.mutex);
    if (disk.failing)
        return SQLITE_IOERR_DELETE;
    // What a deleted file held is gone, synced or not.
    std::erase_if(disk.replaced, [&](const Replaced &replaced) { return replaced.path == name; });
    disk.synced.erase(name);
    return disk.below->xDelete(disk.below, name, syncDirectory);
}

} // namespace

FailingDisk::FailingDisk()
{
    if (TheDisk)
        throw std::logic_error("one failing disk at a time");
    m_former = sqlite3_vfs_find(nullptr);
    TheDisk = new Disk;
    TheDisk->below = m_former;
    // The layer below's own methods serve for everything else: ours are only in front of them.
    sqlite3_vfs &vfs = TheDisk->vfs;
    vfs = *m_former;
    vfs.pNext = nullptr;
    vfs.zName = "failing-disk";
    vfs.szOsFile = ExtraOffset() + int(sizeof(Extra));
    vfs.xOpen = Open;
    vfs.xDelete = Delete;
    sqlite3_vfs_register(&vfs, 1);
}

FailingDisk::~FailingDisk()
{
    sqlite3_vfs_unregister(&TheDisk->vfs);
    sqlite3_vfs_register(m_former, 1);
    delete TheDisk;
    TheDisk = nullptr;
}

void FailingDisk::failFrom(Failure failure, int nth)
{
    const std::lock_guard lock(TheDisk->mutex);
    TheDisk->failure = failure;
    TheDisk->countdown = nth;
    TheDisk->failing = false;
}

int FailingDisk::syncs(const std::string &suffix) const
{
    const std::lock_guard lock(TheDisk->mutex);
    int count = 0;
    for (const auto &[path, syncs] : TheDisk->syncs)
        if (path.ends_with(suffix))
            count += syncs;
    return count;
}

void FailingDisk::cutPower()
{
    Disk &disk = *TheDisk;
    const std::lock_guard lock(disk.mutex);
    const auto withFile = [](const std::string &path, const auto &use) {
        const int descriptor = ::open(path.c_str(), O_WRONLY);
        if (descriptor < 0)
            return; // deleted since
        const bool done = use(descriptor);
        ::close(descriptor);
        if (!done)
            throw std::runtime_error("the disk's former state could not be put back");
    };
    for (auto replaced = disk.replaced.rbegin(); replaced != disk.replaced.rend(); ++replaced)
        withFile(replaced->path, [&](int descriptor) {
            return ::pwrite(descriptor, replaced->bytes.data(), replaced->bytes.size(),
                            replaced->offset) == ssize_t(replaced->bytes.size());
        });
    for (const auto &[path, size] : disk.synced)
        withFile(path, [&](int descriptor) { return ::ftruncate(descriptor, size) == 0; });
    disk.replaced.clear();
    disk.synced.clear();
    disk.countdown = 0;
    disk.failing = false;
}
