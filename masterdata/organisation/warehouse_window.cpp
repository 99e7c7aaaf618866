/*
 * Builds the warehouse register window: the base class supplies the register grid and its boxes,
 * and this class adds a table and a bar chart of stock value per category. Both draw on the one
 * dataset kept by the rules: the table is bound to it through a model, while the chart holds
 * copies that refreshChart has to renew after a load. The window opens on the branch's figures;
 * the button or a pick in the grid loads those of the current warehouse instead.
 */
#include "masterdata/organisation/warehouse_window.h"

#include "common/frame/named_button.h"
#include "common/grid/data_grid.h"
#include "common/ui/keyboard_rules.h"
#include "core/data/dataset_model.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBoxLayout>
#include <QChart>
#include <QChartView>
#include <QToolButton>
#include <QValueAxis>

#include <algorithm>

// The base class takes the rules as a general register; m_rules is a typed reference to that same
// object. The static_cast holds because this constructor passes a WarehouseRules itself.
TWarefrm::TWarefrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent)
    : RegisterWindow(session, messages, std::make_unique<WarehouseRules>(session, dm, messages),
                     QStringLiteral("仓库资料"), {},
                     {RegisterBox::of("仓库编号", "仓库编号", RegisterBox::Type::ReadOnly),
                      RegisterBox::of("仓库名称", "仓库名字"), RegisterBox::of("仓库电话", "电话"),
                      RegisterBox::of("仓管员", "仓管员"), RegisterBox::of("所在地址", "地址"),
                      RegisterBox::of("所属机构", "shopid", RegisterBox::Type::Branch)},
                     parent)
    , m_rules(static_cast<WarehouseRules &>(rules()))
{
    grid->setFillField(QStringLiteral("地址"));
    b5 = NamedToolButton("b5", QStringLiteral("库存产品类别分布查询"));
    categoryGrid = new DataGrid;
    categoryGrid->setObjectName(QStringLiteral("categories"));
    auto *categoryModel = new DatasetModel(&m_rules.categories(), this);
    categoryModel->setReadOnly(true);
    categoryGrid->setModel(categoryModel);
    values = new QBarSeries(this);
    auto *bars = new QChart;
    bars->addSeries(values);
    bars->legend()->hide();
    chart = new QChartView(bars);
    chart->setObjectName(QStringLiteral("chart"));
    chart->setMinimumHeight(220);
    auto *lower = new QHBoxLayout;
    lower->addWidget(categoryGrid, 2);
    lower->addWidget(chart, 3);
    // The cast is unchecked: it relies on the base class having installed a box layout, and index
    // 1 puts the button right after that layout's first item.
    auto *column = static_cast<QBoxLayout *>(layout());
    column->insertWidget(1, b5, 0, Qt::AlignLeft);
    column->addLayout(lower, 1);

    // A false result means the list was empty, so the chart is left as it was. Errors are caught
    // here because an exception must not travel out through Qt's signal delivery.
    auto byWarehouse = [this] {
        try {
            if (m_rules.LoadWarehouseCategories())
                refreshChart();
        } catch (const std::exception &error) {
            this->messages().ShowError(error);
        }
    };
    connect(b5, &QToolButton::clicked, this, byWarehouse);
    OnPick(grid, this, byWarehouse);
    // A failed first load is shown but does not stop the window from opening; refreshChart runs
    // either way.
    try {
        m_rules.LoadBranchCategories();
    } catch (const std::exception &error) {
        this->messages().ShowError(error);
    }
    refreshChart();
}

void TWarefrm::refreshChart()
{
    // The series and the chart outlive each refresh, so the old bars and axes have to go first;
    // otherwise every load would add another set beside the last.
    values->clear();
    for (QAbstractAxis *axis : chart->chart()->axes())
        chart->chart()->removeAxis(axis);
    auto *set = new QBarSet(QStringLiteral("货值"));
    QStringList labels;
    // The bars stand on 0: the axis reaches from 0 to the furthest value. Left to itself it spans
    // only the values, and a single category's bar would start and end at its own value.
    double low = 0, high = 0;
    Dataset &categories = m_rules.categories();
    for (int row = 0; row < categories.recordCount(); ++row) {
        labels << categories.valueAt(row, QStringLiteral("类别")).toString();
        const double value =
            ChartValue(Money::fromSql(categories.valueAt(row, QStringLiteral("货值"))));
        *set << value;
        // With both limits starting at 0, values 300 and 120 give 0 to 300, and a further -50
        // gives -50 to 300.
        low = std::min(low, value);
        high = std::max(high, value);
    }
    // Bars and labels are matched by position alone, which is why both are filled in the same
    // loop, one entry per row.
    values->append(set);
    auto *axis = new QBarCategoryAxis;
    axis->append(labels);
    chart->chart()->addAxis(axis, Qt::AlignBottom);
    // An axis has to belong to the chart before a series can be attached to it, hence addAxis
    // first.
    values->attachAxis(axis);
    auto *valueAxis = new QValueAxis;
    valueAxis->setLabelFormat(QStringLiteral("%.2f")); // money, with two decimals
    chart->chart()->addAxis(valueAxis, Qt::AlignLeft);
    values->attachAxis(valueAxis);
    // The limits are equal only when there are no rows or every value is 0; the range then becomes
    // 0 to 1 rather than having no height.
    valueAxis->setRange(low, high > low ? high : low + 1);
    // Rounds the range just set to even tick values, so it has to come after setRange.
    valueAxis->applyNiceNumbers();
    chart->chart()->setTitle(m_rules.ChartTitle());
    // Without stock the chart would be an empty frame: the category table takes the width.
    chart->setVisible(!categories.isEmpty());
}
