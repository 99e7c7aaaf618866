#pragma once

class QWidget;
class ReportPager;

// Sends checked pages (ReportPager::checkPages) to a printer set to their page layout, after the
// printer dialog when asked, under a progress window that can stop the run. False when the
// operator cancelled or printing failed.
bool PrintPages(ReportPager &pages, bool withDialog, QWidget *parent = nullptr);
