/*
 * Opens the service statistics maximized; the shared report frame window works from the
 * ServiceStatisticsReport description.
 */
#include "service/reports/service_statistics_window.h"

#include "common/ui/form_helpers.h"
#include "service/reports/service_statistics.h"

TZWhzlcsfrm::TZWhzlcsfrm(const WindowContext &context, QWidget *parent)
    : ReportFrameWindow(context, ServiceStatisticsReport(), parent)
{
    setWindowState(Qt::WindowMaximized);
    ApplyWindowConventions(this);
}
