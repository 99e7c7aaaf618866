#pragma once

struct sqlite3_stmt;

// A long read whose rows each look a key up in a small index (a flow's goods, a bill's customer)
// reads that index's pages one at a time in the order of the keys, from all over the file:
// behind another program's disk writes every one of them waits its turn. Asked once the read
// has shown itself long, this finds such look-ups in the running statement's plan and asks the
// operating system for every page of their b-trees at once, so they arrive together while the
// rows go on. Small means the planner's statistics count at most SmallLookupEntries entries; a
// b-tree walked to more than LookupPagesAhead pages is left at that. Returns the pages asked
// for. Advice only: a file or page it cannot read leaves the rest to SQLite's own reads.
int ReadSmallLookupsAhead(sqlite3_stmt *statement);

inline constexpr int SmallLookupEntries = 250000;
inline constexpr int LookupPagesAhead = 8192;
