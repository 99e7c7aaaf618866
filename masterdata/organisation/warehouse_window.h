#pragma once

#include "masterdata/organisation/register_window.h"
#include "masterdata/organisation/warehouses.h"

class QBarSeries;
class QChartView;

// "仓库资料": the warehouses, with the stock value per category as a table and a bar chart.
class TWarefrm : public RegisterWindow {
    Q_OBJECT
public:
    TWarefrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent = nullptr);

    QToolButton *b5; // 库存产品类别分布查询
    DataGrid *categoryGrid;
    QChartView *chart;
    QBarSeries *values;

private:
    void refreshChart();

    WarehouseRules &m_rules;
};
