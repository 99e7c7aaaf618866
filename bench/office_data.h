#pragma once

#include "core/data/database.h"

// The office tables for the benchmarks: `notes` daily notes over branches 1..5 (a third done,
// texts that a search finds in a few rows or in many), `files` stored files of operators 1000 and
// 1001..1009 (every tenth public) with contents of 1-64 KB and every thousandth of 1 MB, and
// `notices` notices of branches 1..5 over five years (every fifth public).
void fillOfficeData(Database &db, int notes, int files, int notices);
