#pragma once

#include "reports/report_frame_window.h"

// "客户未收款统计报表": the customers' unsettled items; the decision centre opens it on a branch.
class TYxswskfrm : public ReportFrameWindow {
    Q_OBJECT
public:
    explicit TYxswskfrm(const WindowContext &context, QWidget *parent = nullptr);
};

// "供应商未付款统计报表": the suppliers' unsettled items.
class TYjhwffrm : public ReportFrameWindow {
    Q_OBJECT
public:
    explicit TYjhwffrm(const WindowContext &context, QWidget *parent = nullptr);
};

// "客户已结算明细报表": receipts from customers in a date range.
class TYkfjzfkmxfrm : public ReportFrameWindow {
    Q_OBJECT
public:
    explicit TYkfjzfkmxfrm(const WindowContext &context, QWidget *parent = nullptr);
};

// "供应商结算明细报表": payments to suppliers in a date range, printed with their lines.
class TYgysfkmxfrm : public ReportFrameWindow {
    Q_OBJECT
public:
    explicit TYgysfkmxfrm(const WindowContext &context, QWidget *parent = nullptr);
};
