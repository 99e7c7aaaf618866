#pragma once

#include "core/data/database.h"

// On top of fillServiceTickets: every other follow-up of a completed ticket confirmed (attitude,
// day, 完成 1) with its technician's profit row, as the follow-up window leaves them.
void fillServiceRecords(Database &db);
