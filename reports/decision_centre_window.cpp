/*
 * Builds the decision centre's window and keeps its grids, charts and controls in step with the
 * figures held by m_logic. A preset or query copies the two date edits into m_logic, lets it work
 * out the figures, and showFigures carries dates, scope and overview back to the widgets. A row of
 * either branch grid is an index into overview().branches; the charts and the drill-downs read it
 * through currentBranchRow, so grid order and list order must stay the same. The splitter's parts
 * are divided by the heights of their contents until the operator moves a divider.
 */
#include "reports/decision_centre_window.h"
#include "reports/report_frame.h"

#include "common/frame/lookup_dialogs.h"
#include "common/frame/named_button.h"
#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "common/ui/form_helpers.h"
#include "common/ui/menu_commands.h"
#include "common/ui/window_registry.h"
#include "common/ui/wrapping_row.h"
#include "core/data/display_mask.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QGraphicsSimpleTextItem>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalStackedBarSeries>
#include <QLabel>
#include <QMenu>
#include <QPieSeries>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

QString amount(Money value)
{
    return FormatMask(QStringLiteral("0.00"), value);
}

QTableWidget *figureGrid(const char *name, const QStringList &captions)
{
    auto *grid = new QTableWidget(0, int(captions.size()));
    grid->setObjectName(QString::fromLatin1(name));
    grid->setHorizontalHeaderLabels(captions);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(22);
    // A grid asks for the height of its rows (divideParts).
    grid->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    return grid;
}

// The row must exist before this runs, because setItem drops a cell outside the grid's row count;
// showFigures therefore sets the count first. The grid takes ownership of the items and deletes
// them when its rows are removed.
void setRow(QTableWidget *grid, int row, const QStringList &cells, bool footer = false)
{
    for (int column = 0; column < cells.size(); ++column) {
        auto *item = new QTableWidgetItem(cells[column]);
        if (column > 1 || footer)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (footer) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        }
        grid->setItem(row, column, item);
    }
}

// The open window of a class the main window shows, found by its class.
QWidget *openWindowOf(const char *windowClass)
{
    // The QByteArray makes this a comparison of text; two plain char pointers would compare
    // addresses. The name must match exactly, so a window of a derived class is not found, and
    // with several windows of the class the first one listed is taken.
    for (QWidget *widget : QApplication::allWidgets())
        if (widget->metaObject()->className() == QByteArray(windowClass))
            return widget;
    return nullptr;
}

} // namespace

// The order matters: the widgets must all exist before the first showFigures at the end, and the
// bar chart is taken out again before that call when the operator may not see it, so that
// showCharts finds dc1 null.
TZHhglfrm::TZHhglfrm(const WindowContext &context, QWidget *parent)
    : QWidget(parent)
    , m_session(context.session)
    , m_dm(context.dm)
    , m_messages(context.messages)
    , m_commands(context.commands)
    , m_logic(context.session, context.dm, context.messages)
{
    setWindowTitle(QStringLiteral("最高决策|经营分析中心"));
    // Three grids and two charts need the whole work area: unmaximised they reach past the
    // bottom of a 768-pixel screen.
    setWindowState(Qt::WindowMaximized);

    auto *bar = new QWidget;
    auto *row = new WrappingRowLayout(bar);
    auto *b2 = NamedToolButton("b2", QStringLiteral("查询统计"));
    auto *b1 = NamedToolButton("b1", QStringLiteral("退出"));
    connect(b2, &QToolButton::clicked, this, &TZHhglfrm::query);
    connect(b1, &QToolButton::clicked, this, [this] { CloseOwnWindow(this); });
    row->addUnit({b2, b1});
    t1 = new QDateEdit;
    t2 = new QDateEdit;
    t1->setObjectName(QStringLiteral("t1"));
    t2->setObjectName(QStringLiteral("t2"));
    for (QDateEdit *edit : {t1, t2}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    row->addUnit({new QLabel(QStringLiteral("开始日期")), t1});
    row->addUnit({new QLabel(QStringLiteral("结束日期")), t2});
    // The position in this list is cast to DecisionCentre::Preset below, so the order must follow
    // the enum: "本月" at index 2 becomes Preset::ThisMonth. A preset added in one place needs the
    // same place in the other.
    const QList<QPair<const char *, const char *>> presets{
        {"b3", "当天"}, {"b4", "最近7天"}, {"b5", "本月"}, {"b6", "本年"}};
    QList<QWidget *> presetButtons;
    for (int i = 0; i < presets.size(); ++i) {
        auto *button = NamedToolButton(presets[i].first, QString::fromUtf8(presets[i].second));
        connect(button, &QToolButton::clicked, this, [this, i] { run(DecisionCentre::Preset(i)); });
        presetButtons << button;
    }
    row->addUnit(presetButtons);
    b7 = NamedToolButton("b7", QStringLiteral("选择查询机构"));
    connect(b7, &QToolButton::clicked, this, &TZHhglfrm::pickBranch);
    scope = new QLabel;
    scope->setObjectName(QStringLiteral("scope"));
    row->addUnit({b7, scope});

    dxDBGrid1 = figureGrid("dxDBGrid1", {QStringLiteral("机构"), QStringLiteral("机构名称"),
                                         QStringLiteral("企业资金汇总"), QStringLiteral("账户资金"),
                                         QStringLiteral("库存量"), QStringLiteral("库存金额"),
                                         QStringLiteral("仓库异常"), QStringLiteral("异常金额"),
                                         QStringLiteral("应收款项"), QStringLiteral("应付款项"),
                                         QStringLiteral("借出款项"), QStringLiteral("借入款项")});
    dxDBGrid2 = figureGrid("dxDBGrid2", {QStringLiteral("机构"), QStringLiteral("机构名称"),
                                         QStringLiteral("在职员工"), QStringLiteral("客户总计"),
                                         QStringLiteral("供应商总计"), QStringLiteral("账户"),
                                         QStringLiteral("部门"), QStringLiteral("仓库"),
                                         QStringLiteral("商品")});
    g1 = figureGrid("g1", {QStringLiteral("说明"), QStringLiteral("收入"), QStringLiteral("支出"),
                           QStringLiteral("成本"), QStringLiteral("盈余")});
    // Both branch grids move together, so the drill-downs and the pie follow either.
    connect(dxDBGrid1, &QTableWidget::currentCellChanged, this, [this](int r) {
        // The comparison stops the two grids from calling each other without end. Choosing row 3
        // in dxDBGrid2 selects row 3 here, and this handler then finds dxDBGrid2 already on 3 and
        // leaves it alone. r is -1 when the current row goes away, as on clearing the grid, and
        // then nothing is selected.
        if (r >= 0 && dxDBGrid2->currentRow() != r)
            dxDBGrid2->selectRow(r);
        // Only this handler redraws the charts. A change in dxDBGrid2 gets here through the row it
        // selects in dxDBGrid1, so the pie's title follows both grids.
        showCharts();
    });
    connect(dxDBGrid2, &QTableWidget::currentCellChanged, this, [this](int r) {
        if (r >= 0 && dxDBGrid1->currentRow() != r)
            dxDBGrid1->selectRow(r);
    });

    dc1 = new QChart;
    dc1->setTitle(QStringLiteral("机构企业资产分配图表"));
    dc1->legend()->hide();
    // The bar labels are placed in the chart's pixels, not in its values, so they have to be moved
    // whenever the plot area changes, as on a resize.
    connect(dc1, &QChart::plotAreaChanged, this, [this] { placeBarLabels(); });
    auto *barView = new QChartView(dc1);
    barView->setRenderHint(QPainter::Antialiasing);
    barView->setMinimumWidth(260);
    p2 = new QWidget;
    p2->setObjectName(QStringLiteral("p2"));
    auto *p2Layout = new QVBoxLayout(p2);
    p2Layout->setContentsMargins(0, 0, 0, 0);
    p2Layout->addWidget(barView);

    // The branch figures take the window's whole width: beside the bar chart their last
    // columns went behind a scroll bar on a 1024-pixel screen. The chart stands beside the
    // structure grid, whose few narrow columns leave it the room.
    auto *standing = new QGroupBox(QStringLiteral(" 企业机构现有经营状况汇总分析 "));
    auto *standingLayout = new QVBoxLayout(standing);
    standingLayout->addWidget(dxDBGrid1, 1);

    pm1 = new QMenu(this);
    pm1->setObjectName(QStringLiteral("pm1"));
    auto *drills = new QWidget;
    auto *drillRow = new WrappingRowLayout(drills);
    // Matched by index with DecisionDrillDowns(): the order must be the same, and there must be at
    // least one caption for each drill-down, since popupCaptions[i] is read without a check.
    const QStringList popupCaptions{
        QStringLiteral("查询仓库产品异常变动详细"), QStringLiteral("查询客户应收款项"),
        QStringLiteral("查询供应商应付款项"),       QStringLiteral("查询未完成采购订单明细"),
        QStringLiteral("查询未完成销售订单明细"),   QStringLiteral("查询未完成客户维修服务")};
    for (int i = 0; i < DecisionDrillDowns().size(); ++i) {
        // The handlers below keep a reference to this list element, not a copy, so the list behind
        // DecisionDrillDowns() must outlive the window and stay unchanged.
        const DecisionDrillDown &target = DecisionDrillDowns()[i];
        // Asked once, while the window is built; the button and its menu entry keep this state for
        // as long as the window is open.
        const bool available = m_commands.isAvailable(QString::fromLatin1(target.command));
        auto *button = NamedToolButton(target.button, QString::fromUtf8(target.caption));
        button->setEnabled(available);
        connect(button, &QToolButton::clicked, this, [this, &target] { drillDown(target); });
        drillRow->addUnit({button});
        QAction *entry = pm1->addAction(popupCaptions[i]);
        entry->setEnabled(available);
        connect(entry, &QAction::triggered, this, [this, &target] { drillDown(target); });
    }
    standingLayout->addWidget(drills);
    for (QTableWidget *grid : {dxDBGrid1, dxDBGrid2}) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // A scroll area reports the position relative to its viewport, so it is mapped from there;
        // mapping from the grid itself would shift the menu by the height of the header.
        connect(grid, &QWidget::customContextMenuRequested, this,
                [this, grid](const QPoint &at) { pm1->popup(grid->viewport()->mapToGlobal(at)); });
    }

    auto *structure = new QGroupBox(QStringLiteral(" 企业机构结构分析 "));
    auto *structureLayout = new QVBoxLayout(structure);
    structureLayout->addWidget(dxDBGrid2);
    auto *structureRow = new QWidget;
    auto *structureRowLayout = new QHBoxLayout(structureRow);
    structureRowLayout->setContentsMargins(0, 0, 0, 0);
    structureRowLayout->addWidget(structure, 1);
    structureRowLayout->addWidget(p2, 1);

    bc1 = new QChart;
    bc1->legend()->hide();
    auto *pieView = new QChartView(bc1);
    pieView->setRenderHint(QPainter::Antialiasing);
    pieView->setMinimumWidth(260);
    auto *period = new QWidget;
    auto *periodLayout = new QHBoxLayout(period);
    periodLayout->setContentsMargins(0, 0, 0, 0);
    periodLayout->addWidget(g1, 3);
    periodLayout->addWidget(pieView, 2);

    m_parts = new QSplitter(Qt::Vertical);
    m_parts->addWidget(standing);
    m_parts->addWidget(structureRow);
    m_parts->addWidget(period);
    m_standing = standing;
    // The splitter sends this when a handle is dragged, not on setSizes, so divideParts does not
    // set the flag itself.
    connect(m_parts, &QSplitter::splitterMoved, this, [this] { m_partsMoved = true; });
    m_parts->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(m_parts, 1);

    // An operator who sees only the own branch has no branch chart and no branch picker.
    if (!m_logic.allBranches()) {
        // The chart view inside p2 owns dc1, so deleting p2 deletes the chart too. Both pointers
        // are cleared for that reason: showCharts takes a null dc1 as the sign to leave out the
        // bars, and m_barLabels then stays empty.
        delete p2;
        p2 = nullptr;
        dc1 = nullptr;
        b7->hide();
    }
    RunGuarded(m_messages, [this] { m_logic.Open(); });
    showFigures();
}

// The splitter already has its new size when its resize event arrives here, so divideParts can
// work with the current height. The event is passed on, as the splitter still has to lay out its
// parts.
bool TZHhglfrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_parts && event->type() == QEvent::Resize && !m_partsMoved)
        divideParts();
    return QWidget::eventFilter(watched, event);
}

void TZHhglfrm::divideParts()
{
    // The branch figures and the period's lines get the height of their rows, the structure
    // with the bar chart the height it asks for; what is left goes to the two charts alike.
    // The few branches so leave the period's lines the room to show down to the profit total.
    // On a screen too small for that the structure and its chart give way first.
    // The drill-down buttons go on in a second row only where the width asks for it: the part
    // needs the height of its rows at this width, not as narrow as it could be.
    m_standing->setMinimumHeight(
        m_standing->layout()->totalMinimumHeightForWidth(m_parts->width()));
    const int standing = m_standing->sizeHint().height();
    // Index 1 is the structure row because the constructor adds it second; changing the order of
    // the addWidget calls would measure the wrong part.
    QWidget *structureRow = m_parts->widget(1);
    const int structure = structureRow->sizeHint().height();
    const int period = g1->sizeHint().height();
    // With a height of 900, handles of 5 and parts of 250, 260 and 180, 200 is left and the sizes
    // become 250, 360 and 280. An odd pixel goes to the period part. At a height of 600 the rest
    // is -100, so the structure shrinks to 160, but not below its minimum hint.
    const int left = m_parts->height() - 2 * m_parts->handleWidth() - standing - structure - period;
    if (left >= 0)
        m_parts->setSizes({standing, structure + left / 2, period + left - left / 2});
    else
        m_parts->setSizes({standing,
                           std::max(structure + left, structureRow->minimumSizeHint().height()),
                           period});
}

void TZHhglfrm::run(DecisionCentre::Preset preset)
{
    // The dates are handed over before a preset too, because "本年" takes its year from `from`: with
    // 2023-05-10 in t1 it starts at 2023-01-01.
    m_logic.from = t1->date();
    m_logic.to = t2->date();
    bool done = false;
    RunGuarded(m_messages, [&] { done = m_logic.Run(preset); });
    if (!done)
        t1->setFocus();
    // Done after a failure as well, unlike in query: the preset may already have changed the dates
    // in m_logic, and the edits have to show what it holds.
    showFigures();
}

void TZHhglfrm::query()
{
    m_logic.from = t1->date();
    m_logic.to = t2->date();
    bool done = false;
    RunGuarded(m_messages, [&] { done = m_logic.Query(); });
    // The typed dates and the figures shown before stay on the screen, so the operator can correct
    // the entry.
    if (!done) {
        t1->setFocus();
        return;
    }
    g1->setFocus();
    showFigures();
}

// Refills every grid from m_logic, and so has to run after each change of its figures; nothing is
// updated cell by cell.
void TZHhglfrm::showFigures()
{
    t1->setDate(m_logic.from);
    t2->setDate(m_logic.to);
    scope->setText(m_logic.branch().label);
    const BusinessOverview &overview = m_logic.overview();
    // Read before the rows are cleared, since an empty grid has no current row. Without one, -1
    // becomes row 0.
    const int current = qMax(0, currentBranchRow());
    for (QTableWidget *grid : {dxDBGrid1, dxDBGrid2, g1})
        grid->setRowCount(0);
    dxDBGrid1->setRowCount(int(overview.branches.size()));
    dxDBGrid2->setRowCount(int(overview.branches.size()));
    // Both grids get branch r in row r. Sorting or filtering either grid would break the link to
    // overview().branches on which the pie title and the drill-downs depend.
    for (int r = 0; r < overview.branches.size(); ++r) {
        const BranchStanding &b = overview.branches[r];
        const QString id = QString::number(b.shopid);
        setRow(dxDBGrid1, r,
               {id, b.name, amount(b.fundsTotal()), amount(b.accounts),
                PlainNumberText(b.stockQuantity), amount(b.stockValue),
                QString::number(b.anomalies), amount(b.anomalyValue), amount(b.receivable),
                amount(b.payable), amount(b.lent), amount(b.borrowed)});
        setRow(dxDBGrid2, r,
               {id, b.name, QString::number(b.employees), QString::number(b.customers),
                QString::number(b.suppliers), QString::number(b.accountCount),
                QString::number(b.departments), QString::number(b.warehouses),
                QString::number(b.goods)});
    }
    // One row more for the footer: four lines fill rows 0 to 3 and the footer is row 4. With no
    // lines the footer stands alone in row 0.
    g1->setRowCount(int(overview.lines.size()) + 1);
    for (int r = 0; r < overview.lines.size(); ++r) {
        const PeriodLine &line = overview.lines[r];
        setRow(g1, r,
               {line.text, amount(line.income), amount(line.expense), amount(line.cost),
                amount(line.surplus())});
    }
    setRow(g1, int(overview.lines.size()), m_logic.profitFooter(), true);
    for (QTableWidget *grid : {dxDBGrid1, dxDBGrid2, g1})
        grid->resizeColumnsToContents();
    // Keeps the operator's row where it still exists: from row 5, with only three branches now, it
    // goes to row 2.
    if (!overview.branches.isEmpty())
        dxDBGrid1->selectRow(qMin(current, int(overview.branches.size()) - 1));
    // Called directly because the grid's handler reports only a change of the current cell, and
    // with no branches there is nothing to select.
    showCharts();
    // The row counts may have changed, and with them the heights the grids ask for.
    if (!m_partsMoved)
        divideParts();
}

void TZHhglfrm::showCharts()
{
    const BusinessOverview &overview = m_logic.overview();
    if (dc1) {
        qDeleteAll(m_barLabels);
        // Has to be empty before the series goes: removing series and axes can change the plot
        // area, which calls placeBarLabels, and m_bars points to a deleted series until the new
        // one is set.
        m_barLabels.clear();
        dc1->removeAllSeries();
        for (QAbstractAxis *axis : dc1->axes())
            dc1->removeAxis(axis);
        auto *series = new QHorizontalStackedBarSeries;
        QStringList names;
        for (const BranchStanding &b : overview.branches) {
            // Each set holds one value per branch, all 0 except its own. With three branches the
            // second set is 0, x, 0, so stacking leaves a single bar in each category.
            auto *set = new QBarSet(b.name);
            // One bar per branch, each in its own colour.
            for (int i = 0; i < overview.branches.size(); ++i)
                *set << (&b == &overview.branches[i] ? b.fundsTotal().toSqlText().toDouble() : 0);
            series->append(set);
            names << b.name;
        }
        dc1->addSeries(series);
        m_bars = series;
        auto *axis = new QBarCategoryAxis;
        axis->append(names);
        dc1->addAxis(axis, Qt::AlignLeft);
        series->attachAxis(axis);
        auto *values = new QValueAxis;
        values->setLabelFormat(QStringLiteral("%.2f"));
        dc1->addAxis(values, Qt::AlignBottom);
        series->attachAxis(values);
        if (values->max() > values->min()) // not with every branch at 0
            values->applyNiceNumbers();
        // Money shows with two decimals, on the bars too: the series' own labels give a value
        // with up to six significant digits and no trailing zero ("398.3").
        for (const BranchStanding &b : overview.branches) {
            // The number of labels made so far is the index of this branch's set: 0 for the first,
            // 1 for the second.
            QBarSet *set = series->barSets().at(int(m_barLabels.size()));
            auto *label = new QGraphicsSimpleTextItem(amount(b.fundsTotal()), dc1);
            label->setBrush(set->labelColor());
            label->setFont(set->labelFont());
            label->setZValue(1000); // above the bars, which the chart stacks from 0 up
            m_barLabels << label;
        }
        // The plot area need not change again after the labels are made, so they are placed here
        // once in any case.
        placeBarLabels();
    }
    bc1->removeAllSeries();
    auto *pie = new QPieSeries;
    // Summed over the slices themselves, not taken from surplusTotal(), so the shares add up to
    // 100% apart from rounding: slices of 300 and 100 give 75.0% and 25.0%.
    const Money total = [&] {
        Money all;
        for (const PeriodLine &line : m_logic.pieSlices())
            all += line.surplus();
        return all;
    }();
    for (const PeriodLine &line : m_logic.pieSlices()) {
        QPieSlice *slice = pie->append(line.text, line.surplus().toSqlText().toDouble());
        // Both texts go in with one arg call, so a "%2" inside a line's own text is not taken for
        // a placeholder.
        slice->setLabel(QStringLiteral("%1 %2%").arg(
            line.text,
            QString::number(100.0 * slice->value() / qMax(1e-9, total.toSqlText().toDouble()), 'f',
                            1)));
        slice->setLabelVisible(true);
    }
    bc1->addSeries(pie);
    bc1->setTitle(QStringLiteral("收入支出利润分配图\n") +
                  m_logic.pieTitle(qMax(0, currentBranchRow())));
}

void TZHhglfrm::placeBarLabels()
{
    // In the middle of each branch's bar, as the series placed its own labels.
    for (int i = 0; i < m_barLabels.size(); ++i) {
        QGraphicsSimpleTextItem *label = m_barLabels[i];
        // Set i has its value at position i, the only one that can differ from 0. A bar of 400 for
        // branch 2 gives the point (200, 2), which the chart turns into pixels.
        const QPointF middle =
            dc1->mapToPosition(QPointF(m_bars->barSets().at(i)->at(i) / 2, i), m_bars);
        // setPos places the item's origin, so the centre of its rectangle is subtracted to get the
        // text centred on the point.
        label->setPos(middle - label->boundingRect().center());
    }
}

int TZHhglfrm::currentBranchRow() const
{
    return dxDBGrid1->currentRow();
}

void TZHhglfrm::pickBranch()
{
    std::optional<PickedBranch> picked;
    RunGuarded(m_messages, [&] { picked = PickBranch(m_session, m_dm, m_messages, 100, this); });
    // The centre's own scope; the figures follow with the next query or preset.
    if (picked) {
        m_logic.setBranch(*picked);
        scope->setText(picked->label);
    }
}

void TZHhglfrm::drillDown(const DecisionDrillDown &target)
{
    const int row = currentBranchRow();
    // value() gives a default BranchStanding for a row outside the list, so having no current row
    // (-1) is no error here; the shopid passed on is then 0.
    const BranchStanding branch = m_logic.overview().branches.value(row);
    const int shopid = row < 0 ? 0 : branch.shopid;
    RunGuarded(m_messages, [&] {
        // This name is a marker for a call on m_commands, not a method of an opened window, so it
        // has to be dealt with before the general way below.
        if (QByteArray(target.method) == "openStockAnomaly") {
            m_commands.openStockAnomaly(shopid);
            return;
        }
        if (!m_commands.openWindowClass(QString::fromLatin1(target.windowClass)))
            return;
        // openWindowClass is used here only for its yes or no, so the window itself is looked up
        // by its class afterwards.
        QWidget *window = openWindowOf(target.windowClass);
        if (!window)
            return;
        // The methods are called by name through Qt's meta-object, so the target class must
        // declare them as slots or invokable with exactly these arguments: (int) for
        // showUnfinished, (int, QString) for the others. A mismatch shows only at run time, when
        // the call does nothing, and the result is not checked here.
        if (QByteArray(target.method) == "showUnfinished")
            QMetaObject::invokeMethod(window, target.method, Q_ARG(int, shopid));
        else
            QMetaObject::invokeMethod(window, target.method, Q_ARG(int, shopid),
                                      Q_ARG(QString, branch.name));
    });
}
