#pragma once

#include "core/data/database.h"

// On top of fillServiceTickets: every other follow-up of a completed ticket confirmed (attitude,
// day, 完成 1) with its technician's profit row, as the follow-up window leaves them.
void fillServiceRecords(Database &db);

// The record windows' tables, `scale` thousandths of the full set (1000: 100,000 returns,
// 20,000 projects with 200,000 follow-ups of which 2,000 projects of branch 1 are open and
// uncancelled, 20,000 contracts, 100,000 brand computers of customers and goods 1..100,000 and
// 50,000 quotes, one in twenty a configuration), over five branches and five years before
// 2026-06-30.
void fillServiceRecordTables(Database &db, int scale);
// Once those tables and the customers are filled and their search grams made: their statistics
// and, on PostgreSQL, their visibility map, as autovacuum leaves them.
void settleServiceRecordTables(Database &db);
