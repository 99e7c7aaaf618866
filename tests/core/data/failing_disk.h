#pragma once

#include <string>

struct sqlite3_vfs;

// SQLite's default file layer, for the connections opened while it lives, over a disk that
// keeps only what was synced, and that starts failing when told to. Every write remembers what
// it overwrote until its file is synced; a power cut puts that back, so each file then holds
// what its last sync put on the disk, as a real disk does after a crash. Once failing, every
// write, sync, truncation and deletion fails: a full disk refuses writes as full, a failing one
// with an I/O error.
class FailingDisk {
public:
    enum class Failure {
        WriteError, // a write fails, as on a disk that went bad
        Full,       // a write finds no room
        SyncError,  // a sync fails, the writes before it having seemed to succeed
    };

    // Registers itself as the default layer over the one that was; one at a time.
    FailingDisk();
    // Makes the former layer the default again. Every connection through this one is closed.
    ~FailingDisk();
    FailingDisk(const FailingDisk &) = delete;
    FailingDisk &operator=(const FailingDisk &) = delete;

    // The `nth` write (or sync, for SyncError) from now, of any file, fails; so does everything
    // after it.
    void failFrom(Failure failure, int nth);
    // How many times a file whose name ends in `suffix` was synced.
    int syncs(const std::string &suffix) const;
    // The power goes off with every connection closed: every write since its file's last sync
    // is undone and every file has the size that sync left. The disk works again.
    void cutPower();

private:
    sqlite3_vfs *m_former = nullptr;
};
