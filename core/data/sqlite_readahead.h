#pragma once

#include <cstdint>
#include <optional>

struct sqlite3_vfs;

// Runs of reads that walk a file downwards. SQLite reads a b-tree a page at a time, and a list
// in descending order (the newest first) walks its index and rows from the end of their range
// down: the system reads ahead only of reads that go up, so every page of such a walk is a
// request of its own, which behind another program's writes waits milliseconds each. Reads of
// several b-trees interleave, so a few runs are followed at once; a read a little below one of
// them, or inside the part already read ahead of it, carries that run on.
class BackwardReadRuns {
public:
    struct Range {
        std::int64_t offset = 0;
        std::int64_t length = 0;
    };

    // What to read in one request in place of a read of `length` bytes at `offset`: a range
    // that ends where that read ends, or none for the read alone.
    std::optional<Range> widen(std::int64_t offset, std::int64_t length);

private:
    struct Run {
        std::int64_t last = 0;   // where its latest read began
        std::int64_t ahead = 0;  // the lowest offset read ahead of it (`last` before any)
        std::int64_t window = 0; // how far below its read the next range reaches
        int reads = 0;
        std::uint64_t used = 0; // when a read last carried it on, to replace the stalest
    };
    static constexpr int Runs = 8;

    Run *runOf(std::int64_t offset, std::int64_t length);

    Run m_runs[Runs];
    std::uint64_t m_clock = 0;
};

// How much SQLite's files were read ahead, over every connection of the program.
struct SqliteReadaheadFigures {
    std::int64_t requests = 0; // reads widened
    std::int64_t bytes = 0;    // what they read, the reads they stood for included
};
SqliteReadaheadFigures SqliteReadahead();

// Makes SQLite's default file layer, for the connections opened from then on, one that reads a
// database file ahead of the backward runs above, through the layer that was the default.
// Files other than database files (logs, journals, temporary files) are passed through. Once
// per program; later calls do nothing.
void UseSqliteReadahead();

// The same layer over `below` under `name` (kept for the program's life), for a connection that
// names it; the default when `makeDefault`.
sqlite3_vfs *RegisterSqliteReadahead(const char *name, sqlite3_vfs *below, bool makeDefault);
