#pragma once

#include <string>
#include <sys/types.h>
#include <utility>

// A SQLite file's use by this process's connections, and a read-only handle of our own on it for
// what SQLite does not do (advice to the operating system about pages it will need). Closing
// any handle of a file drops every lock the process holds on it (POSIX): another program on the
// file would then take it for unused, fold the write-ahead log into it and delete the log under
// the open connections. So the handle lives as long as a connection on the file may: every
// connection registers its file (a SqliteFileUse) before it opens and leaves after it closed,
// and the handle, made when first asked for, is closed by the last to leave. Files are told
// apart by device and inode, whatever path names them.
class SqliteFileUse {
public:
    // A file that does not exist yet registers nothing.
    explicit SqliteFileUse(const std::string &path);
    ~SqliteFileUse();
    SqliteFileUse(const SqliteFileUse &) = delete;
    SqliteFileUse &operator=(const SqliteFileUse &) = delete;

private:
    std::pair<dev_t, ino_t> m_file{};
    bool m_registered = false;
};

// The handle of the file at `path` while some SqliteFileUse holds it, opened read-only on first
// use; -1 for a file nothing holds or that cannot be opened.
int SqliteFileHandle(const std::string &path);
