/*
 * Shows the piece-work analysis with its filters, totals, grouped grid and print menu. The
 * constructor builds the widgets, stands the grid on the dataset owned by m_analysis and runs a
 * first query. Each query goes from b1Click through RunGuarded to query, which collects the boxes
 * into an AnalysisFilter, has UnitWorkAnalysis load the rows, and then refreshes caption,
 * grouping, footer and total boxes from that one result. Group rows get their sums through a
 * callback into the same analysis object. Choosing a name kind or a department only changes the
 * inputs; the rows change at the next query.
 */
#include "payroll/sheet/unit_work_analysis_window.h"

#include "common/frame/named_button.h"
#include "common/grid/data_grid.h"
#include "common/grid/grid_export.h"
#include "common/grid/group_panel.h"
#include "common/grid/group_rows_model.h"
#include "common/report/grid_print_widget.h"
#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "common/ui/department_tree.h"
#include "common/ui/form_helpers.h"
#include "core/data/dataset_model.h"
#include "core/data/display_mask.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

TYyfkyzbfrm::TYyfkyzbfrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_messages(messages)
    , m_analysis(dm.Connection1(), messages)
{
    setObjectName(QStringLiteral("Yyfkyzbfrm"));
    setWindowTitle(QStringLiteral("计件工资明细、汇总分析"));
    ApplyWindowConventions(this);
    setWindowState(Qt::WindowMaximized);
    b0 = NamedToolButton("b0", QStringLiteral("退出"));
    b1 = NamedToolButton("b1", QStringLiteral("查询"));
    print = NamedToolButton("print", QStringLiteral("打印"));
    print->setPopupMode(QToolButton::InstantPopup);
    auto *prints = new QMenu(print);
    // The statistics print has no report behind it: shown, but disabled.
    prints->addAction(QStringLiteral("打印统计报表"))->setEnabled(false);
    // Opens every group first, so the grid goes to the preview with none folded.
    prints->addAction(QStringLiteral("打印页面报表"), this, [this] {
        RunGuarded(m_messages, [this] {
            g1->groupRows()->expandAll();
            PreviewGrid(g1, UnitWorkAnalysis::ExportTitle(), m_session.TodayText);
        });
    });
    const QList<QPair<QString, ExportKind>> exports{
        {QStringLiteral("导出Excel数据"), ExportKind::Spreadsheet},
        {QStringLiteral("导出WEB页面"), ExportKind::WebPage}};
    // kind is captured by value because the menu action runs long after this loop and its list are
    // gone.
    for (const auto &[caption, kind] : exports)
        prints->addAction(caption, this, [this, kind] {
            RunGuarded(m_messages, [this, kind] {
                ExportGrid(*g1->model(), g1->exportColumns(), int(kind),
                           UnitWorkAnalysis::ExportTitle(), m_session.TodayText,
                           InteractiveExport(this, &m_messages));
            });
        });
    print->setMenu(prints);
    com1 = new QComboBox;
    // The order matters: index 1 means department, both in query and in the handler of com1 below.
    com1->addItems({QStringLiteral("员工名称"), QStringLiteral("部门名称")});
    f1 = new QComboBox;
    // Editable, because Load looks for the text anywhere in the name: part of a name is enough,
    // and it need not be in the list.
    f1->setEditable(true);
    f2 = new QComboBox;
    f2->setEditable(true);
    // A failed read is reported and the window still opens. If the first fill throws, the second
    // is skipped too, but both boxes still take typed text.
    try {
        FillCombo(f1, dm, QStringLiteral("select 名字 from 雇员资料 where 离职=0  order by 名字"),
                  QStringLiteral("名字"));
        FillCombo(f2, dm,
                  QStringLiteral(
                      "select 工序名称 from 工序价格 where 停用=0  order by 工种代码,工序名称"),
                  QStringLiteral("工序名称"));
    } catch (const std::exception &error) {
        messages.ShowError(error);
    }
    // Clears whatever entry the filling left selected, so the first query runs without a name or
    // operation filter.
    for (QComboBox *box : {f1, f2}) {
        box->setCurrentText({});
        box->setMinimumWidth(140);
    }
    // Starts at the session's month start, or at the current date when that is not set, which
    // makes the range a single day.
    dt1 = new QDateEdit(session.MonthStartDate.isValid() ? session.MonthStartDate
                                                         : session.CurrentDate);
    dt2 = new QDateEdit(session.CurrentDate);
    for (QDateEdit *box : {dt1, dt2}) {
        box->setCalendarPopup(true);
        box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    auto *bar = new QHBoxLayout;
    bar->addWidget(b0);
    bar->addWidget(print);
    bar->addWidget(com1);
    bar->addWidget(f1);
    bar->addWidget(new QLabel(QStringLiteral("工序名称")));
    bar->addWidget(f2);
    bar->addWidget(dt1);
    bar->addWidget(new QLabel(QStringLiteral("-")));
    bar->addWidget(dt2);
    bar->addWidget(b1);
    bar->addStretch();
    m1 = new QLineEdit;
    m2 = new QLineEdit;
    m3 = new QLineEdit;
    auto *totals = new QHBoxLayout;
    // The captions run in step with m1, m2, m3 in the loop below, which takes the next one for
    // each box; keep both in the same order.
    const char *captions[] = {"件数量(件)：", "总数量：", "总金额："};
    int i = 0;
    for (QLineEdit *box : {m1, m2, m3}) {
        box->setReadOnly(true);
        totals->addWidget(new QLabel(QString::fromUtf8(captions[i++])));
        totals->addWidget(box);
    }
    totals->addStretch();
    band = new QLabel;
    QFont bold = band->font();
    bold.setBold(true);
    bold.setPointSize(10);
    band->setFont(bold);
    // The model stands on the analysis's own result dataset, the one each Load closes and reopens,
    // so it is set up once and not per query.
    auto *model = new DatasetModel(&m_analysis.result(), this);
    model->setColumnFields({QStringLiteral("所属部门"), QStringLiteral("员工名字"),
                            QStringLiteral("工序名称"), QStringLiteral("件数量"),
                            QStringLiteral("总数量"), QStringLiteral("总金额")});
    model->setReadOnly(true);
    g1 = new DataGrid;
    g1->setObjectName(QStringLiteral("g1"));
    g1->setModel(model);
    g1->setReadOnly(true);
    // The settings are changed in a local copy and have to be set back. The one footer row holds
    // the sums that query writes.
    GridSettings settings = g1->settings();
    settings.FooterRowCount = 1;
    g1->setSettings(settings);
    // The grid passes the group's fields and values, and the text is computed from the rows loaded
    // at that moment.
    g1->setGroupSummary([this](const QStringList &fields, const QVariantList &values) {
        return m_analysis.GroupSummary(fields, values);
    });
    g1->setGroupable(true);
    auto *panel = new GroupPanel(g1);
    panel->setHint(session.GroupPanelHint);
    Tree2 = new DepartmentTree(dm, messages);
    Tree2->setMaximumWidth(220);
    auto *body = new QHBoxLayout;
    body->addWidget(Tree2);
    body->addWidget(g1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(totals);
    layout->addWidget(band);
    layout->addWidget(panel);
    layout->addLayout(body, 1);
    connect(b0, &QToolButton::clicked, this, [this] { CloseOwnWindow(this); });
    connect(b1, &QToolButton::clicked, this, &TYyfkyzbfrm::b1Click);
    // The tree of departments stands beside the name box while it holds a department.
    connect(com1, &QComboBox::activated, this, [this](int index) {
        // A name of one kind makes no sense as the other, so the box is emptied. The activated
        // signal also comes when the same entry is chosen again, and that empties it as well.
        f1->setCurrentText({});
        // toggle flips the tree, so it is called only when the tree's state differs from the
        // chosen kind; choosing 部门名称 twice leaves it shown.
        if ((index == 1) != Tree2->isVisible())
            Tree2->toggle();
    });
    // Fills in the department name without querying; the operator still presses 查询.
    connect(Tree2, &DepartmentTree::picked, this,
            [this](int, const QString &name) { f1->setCurrentText(name); });
    // Has to come last: query reads the filter boxes and writes to band, g1 and m1 to m3, which
    // must all exist by now.
    b1Click();
}

void TYyfkyzbfrm::b1Click()
{
    RunGuarded(m_messages, [this] { query(); });
}

void TYyfkyzbfrm::query()
{
    // The values follow the field order of AnalysisFilter: byDepartment, name, operation, from,
    // to. Names are trimmed, so a box with only blanks counts as no filter.
    const AnalysisFilter filter{com1->currentIndex() == 1, f1->currentText().trimmed(),
                                f2->currentText().trimmed(), dt1->date(), dt2->date()};
    // Load has already told the operator why. Caption, footer and totals stay as they were, still
    // matching the rows of the last good query.
    if (!m_analysis.Load(filter)) {
        dt1->setFocus();
        return;
    }
    band->setText(UnitWorkAnalysis::BandCaption(filter));
    // Grouped by department, every group open.
    g1->setGroupFields({QStringLiteral("所属部门")});
    // Summed once, then used for both the footer and the boxes above the grid, so the two cannot
    // differ in value.
    const UnitWorkAnalysis::Totals sums = m_analysis.totals();
    // Works on a local copy of the column list; nothing reaches the grid until setColumns below.
    QList<GridColumn> columns = g1->columns();
    const QHash<QString, QString> footers{
        {QStringLiteral("件数量"), FormatMask(QStringLiteral("#.##"), sums.pieces)},
        {QStringLiteral("总数量"), FormatMask(QStringLiteral("#.##"), sums.quantity)},
        {QStringLiteral("总金额"), FormatMask(QStringLiteral("￥0.00"), sums.amount)}};
    for (GridColumn &column : columns)
        if (footers.contains(column.fieldName)) {
            // The footer gets finished text and not a sum for the grid to work out. Columns
            // without an entry in footers keep the settings they had.
            column.footerType = FooterValueType::StaticText;
            column.footerValue = footers.value(column.fieldName);
        }
    g1->setColumns(columns);
    m1->setText(FormatMask(QStringLiteral("0.##"), sums.pieces));
    m2->setText(FormatMask(QStringLiteral("0.##"), sums.quantity));
    m3->setText(FormatMask(QStringLiteral("￥0.00"), sums.amount));
}
