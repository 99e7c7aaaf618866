/*
 * Wraps an existing SQLite VFS so that a database file read page by page downwards is read in
 * larger ranges. Registration builds a sqlite3_vfs whose pAppData leads back to the layer and the
 * VFS below; Open places the lower file right behind ours in SQLite's memory block and gives main
 * database files an Ahead. Read asks that file's runs whether to widen, reads the range and copies
 * out just the part SQLite wanted. The other bytes are dropped: the gain is that the system's file
 * cache then usually holds them. Other calls pass down to the lower layer.
 */
#include "core/data/sqlite_readahead.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// In reads of the run's length (SQLite's pages): how far below a run a read still carries it
// on (a table's rows lie between other tables' pages), the first range read ahead (128 KiB of
// 4 KiB pages) and the longest (1 MiB), which one request of the disk fetches.
constexpr std::int64_t GapReads = 32;
constexpr std::int64_t FirstWindowReads = 32;
constexpr std::int64_t LongestWindowReads = 256;
// Two reads going down may be chance; the third makes a run.
constexpr int ReadsBeforeWidening = 3;

// Atomic because connections on different threads add to them; relaxed order is enough for totals,
// though a reader may see one counter ahead of the other.
std::atomic<std::int64_t> WidenedRequests{0};
std::atomic<std::int64_t> WidenedBytes{0};

// A database file's state of reading ahead.
struct Ahead {
    BackwardReadRuns runs;
    // Scratch for one widened read, kept to reuse its memory. Its old contents are never served to
    // a later read, so writes need not invalidate it.
    std::vector<char> range;
};

// The file handed to SQLite: ours first, the layer below's right after it.
struct ReadaheadFile {
    sqlite3_file base;
    sqlite3_file *below;
    Ahead *ahead; // database files only
};

// Rounded up to a multiple of 8 so that the lower file starts aligned: a 12-byte struct takes 16,
// a 24-byte one stays 24.
constexpr int OwnFileSize = (sizeof(ReadaheadFile) + 7) & ~7;

struct ReadaheadVfs {
    sqlite3_vfs vfs;
    sqlite3_vfs *below;
    std::string name;
};

ReadaheadFile &Own(sqlite3_file *file)
{
    // Valid because base is the first member: the pointer SQLite holds to it is also the address
    // of the whole struct.
    return *reinterpret_cast<ReadaheadFile *>(file);
}

sqlite3_file *Below(sqlite3_file *file)
{
    return Own(file).below;
}

sqlite3_vfs *Below(sqlite3_vfs *vfs)
{
    return static_cast<ReadaheadVfs *>(vfs->pAppData)->below;
}

int Close(sqlite3_file *file)
{
    ReadaheadFile &own = Own(file);
    delete own.ahead;
    own.ahead = nullptr;
    return own.below->pMethods->xClose(own.below);
}

int Read(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    ReadaheadFile &own = Own(file);
    sqlite3_file *below = own.below;
    if (own.ahead)
        if (const std::optional<BackwardReadRuns::Range> range =
                own.ahead->runs.widen(offset, amount)) {
            std::vector<char> &widened = own.ahead->range;
            widened.resize(std::size_t(range->length));
            // On any failure the read alone tells it.
            if (below->pMethods->xRead(below, widened.data(), int(range->length), range->offset) ==
                SQLITE_OK) {
                // The range starts below the wanted read, so its bytes lie further in: with 32
                // pages of 4 KiB read ahead they begin at 131072.
                std::memcpy(buffer, widened.data() + (offset - range->offset), std::size_t(amount));
                WidenedRequests.fetch_add(1, std::memory_order_relaxed);
                WidenedBytes.fetch_add(range->length, std::memory_order_relaxed);
                return SQLITE_OK;
            }
        }
    return below->pMethods->xRead(below, buffer, amount, offset);
}

int Write(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
{
    // The lower layer gets its own file object, never ours, since its methods expect the structure
    // they laid out there. The other forwards, for files and for the VFS, follow the same rule.
    return Below(file)->pMethods->xWrite(Below(file), data, amount, offset);
}

int Truncate(sqlite3_file *file, sqlite3_int64 size)
{
    return Below(file)->pMethods->xTruncate(Below(file), size);
}

int Sync(sqlite3_file *file, int flags)
{
    return Below(file)->pMethods->xSync(Below(file), flags);
}

int FileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    return Below(file)->pMethods->xFileSize(Below(file), size);
}

int Lock(sqlite3_file *file, int level)
{
    return Below(file)->pMethods->xLock(Below(file), level);
}

int Unlock(sqlite3_file *file, int level)
{
    return Below(file)->pMethods->xUnlock(Below(file), level);
}

int CheckReservedLock(sqlite3_file *file, int *reserved)
{
    return Below(file)->pMethods->xCheckReservedLock(Below(file), reserved);
}

int FileControl(sqlite3_file *file, int operation, void *argument)
{
    return Below(file)->pMethods->xFileControl(Below(file), operation, argument);
}

int SectorSize(sqlite3_file *file)
{
    return Below(file)->pMethods->xSectorSize(Below(file));
}

int DeviceCharacteristics(sqlite3_file *file)
{
    return Below(file)->pMethods->xDeviceCharacteristics(Below(file));
}

int ShmMap(sqlite3_file *file, int region, int size, int extend, void volatile **mapped)
{
    return Below(file)->pMethods->xShmMap(Below(file), region, size, extend, mapped);
}

int ShmLock(sqlite3_file *file, int offset, int count, int flags)
{
    return Below(file)->pMethods->xShmLock(Below(file), offset, count, flags);
}

void ShmBarrier(sqlite3_file *file)
{
    Below(file)->pMethods->xShmBarrier(Below(file));
}

int ShmUnmap(sqlite3_file *file, int deleteFlag)
{
    return Below(file)->pMethods->xShmUnmap(Below(file), deleteFlag);
}

// Pages SQLite maps through here do not pass Read, so they neither carry a run on nor count in the
// figures.
int Fetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **pages)
{
    return Below(file)->pMethods->xFetch(Below(file), offset, amount, pages);
}

int Unfetch(sqlite3_file *file, sqlite3_int64 offset, void *pages)
{
    return Below(file)->pMethods->xUnfetch(Below(file), offset, pages);
}

// Our methods claim no more than the layer below has: SQLite asks a file for shared memory and
// mapping by its methods' version.
constexpr sqlite3_io_methods MethodsOfVersion(int version)
{
    return {version,
            Close,
            Read,
            Write,
            Truncate,
            Sync,
            FileSize,
            Lock,
            Unlock,
            CheckReservedLock,
            FileControl,
            SectorSize,
            DeviceCharacteristics,
            version >= 2 ? ShmMap : nullptr,
            version >= 2 ? ShmLock : nullptr,
            version >= 2 ? ShmBarrier : nullptr,
            version >= 2 ? ShmUnmap : nullptr,
            version >= 3 ? Fetch : nullptr,
            version >= 3 ? Unfetch : nullptr};
}

constexpr sqlite3_io_methods Methods[] = {MethodsOfVersion(1), MethodsOfVersion(2),
                                          MethodsOfVersion(3)};

int Open(sqlite3_vfs *vfs, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    ReadaheadFile &own = Own(file);
    own.below = reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(file) + OwnFileSize);
    // Cleared before the lower open, as the memory may hold anything: afterwards a null here means
    // there is nothing to close.
    own.below->pMethods = nullptr;
    own.ahead = nullptr;
    const int result = Below(vfs)->xOpen(Below(vfs), name, own.below, flags, outFlags);
    // A file whose layer below set its methods is closed through them, opened or not.
    if (!own.below->pMethods) {
        // Null methods tell SQLite not to call xClose on this file.
        file->pMethods = nullptr;
        return result;
    }
    const int version = std::clamp(own.below->pMethods->iVersion, 1, 3);
    file->pMethods = &Methods[version - 1];
    if (result == SQLITE_OK && (flags & SQLITE_OPEN_MAIN_DB))
        own.ahead = new Ahead;
    return result;
}

int Delete(sqlite3_vfs *vfs, const char *name, int syncDirectory)
{
    return Below(vfs)->xDelete(Below(vfs), name, syncDirectory);
}

int Access(sqlite3_vfs *vfs, const char *name, int flags, int *result)
{
    return Below(vfs)->xAccess(Below(vfs), name, flags, result);
}

int FullPathname(sqlite3_vfs *vfs, const char *name, int size, char *out)
{
    return Below(vfs)->xFullPathname(Below(vfs), name, size, out);
}

void *DlOpen(sqlite3_vfs *vfs, const char *name)
{
    return Below(vfs)->xDlOpen(Below(vfs), name);
}

void DlError(sqlite3_vfs *vfs, int size, char *message)
{
    Below(vfs)->xDlError(Below(vfs), size, message);
}

void (*DlSym(sqlite3_vfs *vfs, void *library, const char *symbol))(void)
{
    return Below(vfs)->xDlSym(Below(vfs), library, symbol);
}

void DlClose(sqlite3_vfs *vfs, void *library)
{
    Below(vfs)->xDlClose(Below(vfs), library);
}

int Randomness(sqlite3_vfs *vfs, int size, char *out)
{
    return Below(vfs)->xRandomness(Below(vfs), size, out);
}

int Sleep(sqlite3_vfs *vfs, int microseconds)
{
    return Below(vfs)->xSleep(Below(vfs), microseconds);
}

int CurrentTime(sqlite3_vfs *vfs, double *now)
{
    return Below(vfs)->xCurrentTime(Below(vfs), now);
}

int GetLastError(sqlite3_vfs *vfs, int size, char *message)
{
    return Below(vfs)->xGetLastError(Below(vfs), size, message);
}

int CurrentTimeInt64(sqlite3_vfs *vfs, sqlite3_int64 *now)
{
    return Below(vfs)->xCurrentTimeInt64(Below(vfs), now);
}

int SetSystemCall(sqlite3_vfs *vfs, const char *name, sqlite3_syscall_ptr call)
{
    return Below(vfs)->xSetSystemCall(Below(vfs), name, call);
}

sqlite3_syscall_ptr GetSystemCall(sqlite3_vfs *vfs, const char *name)
{
    return Below(vfs)->xGetSystemCall(Below(vfs), name);
}

const char *NextSystemCall(sqlite3_vfs *vfs, const char *name)
{
    return Below(vfs)->xNextSystemCall(Below(vfs), name);
}

} // namespace

// The first run in slot order that takes the read wins. With last at page 1000 and nothing read
// ahead, page 968 still belongs (a gap of 32) and page 967 does not; with ahead at page 900, page
// 901 belongs despite its gap of 99. Reading the same page again is not below last, so it does not
// match that run.
BackwardReadRuns::Run *BackwardReadRuns::runOf(std::int64_t offset, std::int64_t length)
{
    for (Run &run : m_runs)
        if (run.reads > 0 && offset < run.last &&
            (run.last - offset <= GapReads * length || offset >= run.ahead))
            return &run;
    return nullptr;
}

// Worked through with pages of equal size: reads of 1000 and 999 go alone, 998 returns pages 966
// to 998 and doubles the window from 32 to 64. Pages 997 down to 966 then go alone, as they were
// just read ahead. Page 965 returns 901 to 965, and the window grows to 128, then 256, where it
// stays.
std::optional<BackwardReadRuns::Range> BackwardReadRuns::widen(std::int64_t offset,
                                                               std::int64_t length)
{
    if (length <= 0)
        return std::nullopt;
    // The clock moves before it is used, so a used run's stamp is at least 1 and an empty slot,
    // with 0, counts as stalest.
    ++m_clock;
    Run *run = runOf(offset, length);
    if (!run) {
        // Scattered reads (a table looked up by key) start runs that go nowhere: they replace
        // each other before any run that has been read ahead.
        const auto staler = [](const Run &a, const Run &b) {
            // Short runs sort before established ones, so a run of three or more reads is replaced
            // only when all eight slots hold such runs; among equals the longest unused goes.
            const bool aRuns = a.reads >= ReadsBeforeWidening;
            const bool bRuns = b.reads >= ReadsBeforeWidening;
            return aRuns != bRuns ? bRuns : a.used < b.used;
        };
        *std::min_element(std::begin(m_runs), std::end(m_runs), staler) =
            Run{offset, offset, FirstWindowReads * length, 1, m_clock};
        return std::nullopt;
    }
    run->last = offset;
    run->used = m_clock;
    // A run's ranges do not overlap: the next one is read for a read below the last.
    if (++run->reads < ReadsBeforeWidening || offset >= run->ahead)
        return std::nullopt;
    // Stops at the start of the file: page 10 with a window of 32 gives pages 0 to 10.
    const std::int64_t from = std::max<std::int64_t>(0, offset - run->window);
    run->ahead = from;
    run->window = std::min(run->window * 2, LongestWindowReads * length);
    // True for a read at offset 0, which has nothing below it.
    if (from >= offset)
        return std::nullopt;
    // The length reaches from the new start to the end of the original read, so widening cannot
    // run past the end of the file where the read itself would not.
    return Range{from, offset + length - from};
}

SqliteReadaheadFigures SqliteReadahead()
{
    return {WidenedRequests.load(std::memory_order_relaxed),
            WidenedBytes.load(std::memory_order_relaxed)};
}

sqlite3_vfs *RegisterSqliteReadahead(const char *name, sqlite3_vfs *below, bool makeDefault)
{
    auto *layer = new ReadaheadVfs{{}, below, name};
    sqlite3_vfs &vfs = layer->vfs;
    vfs.iVersion = std::min(below->iVersion, 3);
    // SQLite allocates this many bytes for each file it opens: our struct and the lower file
    // behind it.
    vfs.szOsFile = OwnFileSize + below->szOsFile;
    vfs.mxPathname = below->mxPathname;
    vfs.zName = layer->name.c_str();
    vfs.pAppData = layer;
    vfs.xOpen = Open;
    // What the layer below lacks (its version's later methods, loading libraries) ours lacks too.
    const auto forward = [](auto belowMethod, auto ours) { return belowMethod ? ours : nullptr; };
    vfs.xDelete = forward(below->xDelete, Delete);
    vfs.xAccess = forward(below->xAccess, Access);
    vfs.xFullPathname = forward(below->xFullPathname, FullPathname);
    vfs.xDlOpen = forward(below->xDlOpen, DlOpen);
    vfs.xDlError = forward(below->xDlError, DlError);
    vfs.xDlSym = forward(below->xDlSym, DlSym);
    vfs.xDlClose = forward(below->xDlClose, DlClose);
    vfs.xRandomness = forward(below->xRandomness, Randomness);
    vfs.xSleep = forward(below->xSleep, Sleep);
    vfs.xCurrentTime = forward(below->xCurrentTime, CurrentTime);
    vfs.xGetLastError = forward(below->xGetLastError, GetLastError);
    // Fields of later versions are read only when the lower VFS declares them, as an older
    // structure may end before them; ours otherwise stay null from the initialisation.
    if (vfs.iVersion >= 2)
        vfs.xCurrentTimeInt64 = forward(below->xCurrentTimeInt64, CurrentTimeInt64);
    if (vfs.iVersion >= 3) {
        vfs.xSetSystemCall = forward(below->xSetSystemCall, SetSystemCall);
        vfs.xGetSystemCall = forward(below->xGetSystemCall, GetSystemCall);
        vfs.xNextSystemCall = forward(below->xNextSystemCall, NextSystemCall);
    }
    sqlite3_vfs_register(&vfs, makeDefault ? 1 : 0);
    return &vfs;
}

void UseSqliteReadahead()
{
    static std::once_flag once;
    // A second pass would find this layer as the default and stack another on top of it. The flag
    // is spent even if no default VFS exists.
    std::call_once(once, [] {
        if (sqlite3_vfs *below = sqlite3_vfs_find(nullptr))
            RegisterSqliteReadahead("readahead", below, true);
    });
}
