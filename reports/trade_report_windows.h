#pragma once

#include "reports/report_frame_window.h"

// "销售订单一览报表": sales order headers.
class TYxsdjhzfrm : public ReportFrameWindow {
    Q_OBJECT
public:
    explicit TYxsdjhzfrm(const WindowContext &context, QWidget *parent = nullptr);
};

// "销售订单明细一览表": sales order lines, unfinished ones at first.
class TGzlcfrm : public ReportFrameWindow {
    Q_OBJECT
public:
    explicit TGzlcfrm(const WindowContext &context, QWidget *parent = nullptr);
};

// "POS商品销售汇总统计报表": till sales summed per goods.
class TXposprotjfrm : public ReportFrameWindow {
    Q_OBJECT
public:
    explicit TXposprotjfrm(const WindowContext &context, QWidget *parent = nullptr);
};

// "前台流水业务报表": till receipts.
class TXposlsfrm : public ReportFrameWindow {
    Q_OBJECT
public:
    explicit TXposlsfrm(const WindowContext &context, QWidget *parent = nullptr);
};

// "POS业务明细报表": till lines; cost and profit only for an operator with right 11 who asks.
class Tposmxfrm : public ReportFrameWindow {
    Q_OBJECT
public:
    explicit Tposmxfrm(const WindowContext &context, QWidget *parent = nullptr);

private:
    void showCosts(bool shown);
};

// "供应商采购销售分析统计报表": how a supplier's goods moved; disabled goods included at first.
class Tspcgxsfrm : public ReportFrameWindow {
    Q_OBJECT
public:
    explicit Tspcgxsfrm(const WindowContext &context, QWidget *parent = nullptr);
};

// "商品销售、销售退货明细分析": sales and return lines in one list, both kinds ticked at first.
class TYxsndhzfrm : public ReportFrameWindow {
    Q_OBJECT
public:
    explicit TYxsndhzfrm(const WindowContext &context, QWidget *parent = nullptr);
};
