#pragma once

#include "reports/report_frame_window.h"

// "维护资料查询与统计": read-only statistics over the service tickets.
class TZWhzlcsfrm : public ReportFrameWindow {
    Q_OBJECT
public:
    explicit TZWhzlcsfrm(const WindowContext &context, QWidget *parent = nullptr);
};
