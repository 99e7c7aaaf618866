#pragma once

#include "common/report/report.h"

#include <memory>

// The printer dialog, the print preview and the designer window.
std::unique_ptr<ReportOutput> MakeWindowReportOutput();
