#pragma once

#include "reports/report_frame_window.h"

// "商品库存变动明细表-商品流通明细表": the goods flow; the goods register drills down into it.
class TYkcldhw : public ReportFrameWindow {
    Q_OBJECT
public:
    explicit TYkcldhw(const WindowContext &context, QWidget *parent = nullptr);

public slots:
    // The newest 500 flow rows of the goods, in the warehouse or (0) in every one; the names go
    // into the goods and warehouse boxes.
    void trackGoods(int goods, int warehouse);
};

// "库存商品汇总分析": stock per goods over the warehouses.
class TYkchzfrm : public ReportFrameWindow {
    Q_OBJECT
public:
    explicit TYkchzfrm(const WindowContext &context, QWidget *parent = nullptr);
};

// "库存商品分仓明细报表": stock per goods and warehouse.
class TYkcmxfrm : public ReportFrameWindow {
    Q_OBJECT
public:
    explicit TYkcmxfrm(const WindowContext &context, QWidget *parent = nullptr);
};

// "库存商品报警汇总表": goods against their upper and lower limits.
class TYkcbjhzfrm : public ReportFrameWindow {
    Q_OBJECT
public:
    explicit TYkcbjhzfrm(const WindowContext &context, QWidget *parent = nullptr);
};

// "分仓库存汇总报表": goods and stock value per warehouse.
class TYfckchzfrm : public ReportFrameWindow {
    Q_OBJECT
public:
    explicit TYfckchzfrm(const WindowContext &context, QWidget *parent = nullptr);
};
