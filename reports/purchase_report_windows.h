#pragma once

#include "reports/report_frame_window.h"

// "采购订单一览报表": purchase order headers.
class TYckxsmxfrm : public ReportFrameWindow {
    Q_OBJECT
public:
    explicit TYckxsmxfrm(const WindowContext &context, QWidget *parent = nullptr);
};

// "采购订单明细分析报表": purchase order lines, open ones at first.
class TYwrxsmxfrm : public ReportFrameWindow {
    Q_OBJECT
public:
    explicit TYwrxsmxfrm(const WindowContext &context, QWidget *parent = nullptr);
};

// "供货商采购汇总分析": receipts summed per supplier and warehouse.
class TYjhghshzfrm : public ReportFrameWindow {
    Q_OBJECT
public:
    explicit TYjhghshzfrm(const WindowContext &context, QWidget *parent = nullptr);
};

// "商品采购数据明细分析": receipt lines.
class TYjhghsmxfrm : public ReportFrameWindow {
    Q_OBJECT
public:
    explicit TYjhghsmxfrm(const WindowContext &context, QWidget *parent = nullptr);
};

// "商品采购数据汇总报分析": receipt lines summed per goods.
class Tspcghzbbfrm : public ReportFrameWindow {
    Q_OBJECT
public:
    explicit Tspcghzbbfrm(const WindowContext &context, QWidget *parent = nullptr);
};

// "采购明细数据分析": purchase receipts.
class Tghscgfxfrm : public ReportFrameWindow {
    Q_OBJECT
public:
    explicit Tghscgfxfrm(const WindowContext &context, QWidget *parent = nullptr);
};
