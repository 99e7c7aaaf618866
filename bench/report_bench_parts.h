#pragma once

#include "reports/report_frame.h"

#include <QDate>

#include <cstdint>
#include <utility>

// What the report benchmarks' files share (report_bench.cpp).

// A report window's first screen as the window opens it, group summaries of the first page
// included.
void openAsTheWindowDoes(ReportFrame &frame);

// The money and trade reports' periods on the chain set: 1 the set's last year, 0 its last month.
std::pair<QDate, QDate> moneyRange(int64_t year);
