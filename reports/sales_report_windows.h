#pragma once

#include "reports/report_frame_window.h"

// "商品销售明细数据分析报表": sales lines with the bill's discount.
class Tkfspxsmxfrm : public ReportFrameWindow {
    Q_OBJECT
public:
    explicit Tkfspxsmxfrm(const WindowContext &context, QWidget *parent = nullptr);
};

// "销售明细分析查询报表": sales bills.
class TYkfxshmxfrm : public ReportFrameWindow {
    Q_OBJECT
public:
    explicit TYkfxshmxfrm(const WindowContext &context, QWidget *parent = nullptr);
};

// "商品退货明细分析报表": sales return lines.
class TYspxsmxfrm : public ReportFrameWindow {
    Q_OBJECT
public:
    explicit TYspxsmxfrm(const WindowContext &context, QWidget *parent = nullptr);
};

// "销售明细收款数据分析": sales bills with what has been received.
class TYsxmlhzfrm : public ReportFrameWindow {
    Q_OBJECT
public:
    explicit TYsxmlhzfrm(const WindowContext &context, QWidget *parent = nullptr);
};

// "销售利润明细分析": sales lines with cost and profit.
class Tckxslrmsbfrm : public ReportFrameWindow {
    Q_OBJECT
public:
    explicit Tckxslrmsbfrm(const WindowContext &context, QWidget *parent = nullptr);
};

// "商品销售数据汇总报表": sales summed per goods.
class TYspxshzfrm : public ReportFrameWindow {
    Q_OBJECT
public:
    explicit TYspxshzfrm(const WindowContext &context, QWidget *parent = nullptr);
};

// "客户销售汇总分析报表": sales summed per customer.
class TYkfxshzbfrm : public ReportFrameWindow {
    Q_OBJECT
public:
    explicit TYkfxshzbfrm(const WindowContext &context, QWidget *parent = nullptr);
};

// "业务员销售数据汇总报表": sales summed per salesman.
class TYwrxshzfrm : public ReportFrameWindow {
    Q_OBJECT
public:
    explicit TYwrxshzfrm(const WindowContext &context, QWidget *parent = nullptr);
};

// "仓库销售汇总报表": sales summed per warehouse.
class TYckxshzfrm : public ReportFrameWindow {
    Q_OBJECT
public:
    explicit TYckxshzfrm(const WindowContext &context, QWidget *parent = nullptr);
};
