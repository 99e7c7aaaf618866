/*
 * Shows the finance total and takes its input, while the figures, the choice of rows and the print
 * job come from the FinanceTotal the window owns. 查询 copies the two dates into the logic and runs
 * its query, and a radio button asks it for another class of rows. Both paths end in showRows(),
 * which reads the caption and totals back from the logic. The grid's model is bound to the logic's
 * own dataset, so the rows themselves are never handed over here.
 */
#include "reports/finance_total_window.h"
#include "reports/member_parts.h"

#include "common/frame/named_button.h"
#include "common/grid/data_grid.h"
#include "common/grid/grid_export.h"
#include "common/login/rights.h"
#include "common/report/grid_print_widget.h"
#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "common/ui/form_helpers.h"
#include "common/ui/window_registry.h"
#include "common/ui/wrapping_row.h"
#include "core/data/dataset_model.h"
#include "core/data/display_mask.h"
#include "core/data/field_format.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

TYywzjfrm::TYywzjfrm(const WindowContext &context, QWidget *parent)
    : QWidget(parent)
    , m_session(context.session)
    , m_dm(context.dm)
    , m_messages(context.messages)
    , m_report(context.report)
    , m_logic(context.session, context.dm, context.messages)
{
    setWindowTitle(QStringLiteral("财务业务总报表"));
    // Open() has to run before the date edits are made, because they take their first values from
    // the logic's from and to.
    RunGuarded(m_messages, [this] { m_logic.Open(); });

    auto *tb1 = new QWidget;
    auto *row = new WrappingRowLayout(tb1);
    auto *b0 = NamedToolButton("b0", QStringLiteral("退出"));
    connect(b0, &QToolButton::clicked, this, [this] { CloseOwnWindow(this); });
    row->addUnit({b0, printButton()});
    dt1 = new QDateEdit(m_logic.from);
    dt2 = new QDateEdit(m_logic.to);
    dt1->setObjectName(QStringLiteral("dt1"));
    dt2->setObjectName(QStringLiteral("dt2"));
    for (QDateEdit *edit : {dt1, dt2}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    row->addUnit({new QLabel(QStringLiteral("开始日期")), dt1});
    row->addUnit({new QLabel(QStringLiteral("结束日期")), dt2});
    auto *b1 = NamedToolButton("b1", QStringLiteral("查询"));
    connect(b1, &QToolButton::clicked, this, &TYywzjfrm::query);
    row->addUnit({b1});
    const QStringList options{QStringLiteral("所有统计"), QStringLiteral("业务统计"),
                              QStringLiteral("利润统计"), QStringLiteral("资产统计")};
    // One group: each option sits in its own unit of the row, so their parents differ.
    auto *optionGroup = new QButtonGroup(this);
    // The index is also the value of FinanceTotal::Shown, so the texts must keep the order of that
    // enum: i = 2 is 利润统计, named c3, and selects Shown::Profit.
    for (int i = 0; i < options.size(); ++i) {
        auto *option = new QRadioButton(options[i]);
        optionGroup->addButton(option);
        option->setObjectName(QStringLiteral("c%1").arg(i + 1));
        // The mark comes from the logic, so button and rows agree at opening. setChecked() does
        // not emit clicked, so showRows() cannot run here, while the grid and the total boxes are
        // still null.
        option->setChecked(FinanceTotal::Shown(i) == m_logic.shown());
        connect(option, &QRadioButton::clicked, this, [this, i] {
            RunGuarded(m_messages, [this, i] { m_logic.Show(FinanceTotal::Shown(i)); });
            showRows();
        });
        m_options << option;
        row->addUnit({option});
    }

    band = new QLabel;
    band->setObjectName(QStringLiteral("band"));
    QFont bold = band->font();
    bold.setBold(true);
    band->setFont(bold);

    g1 = new DataGrid;
    g1->setObjectName(QStringLiteral("g1"));
    // Reads the logic's dataset through a pointer, so the dataset must stay the same object for as
    // long as the model is used.
    auto *model = new DatasetModel(&m_logic.rows(), this);
    const QStringList fields{QStringLiteral("类别"), QStringLiteral("统计类别"),
                             QStringLiteral("业务名称"), QStringLiteral("借方金额"),
                             QStringLiteral("贷方金额")};
    model->setColumnFields(fields);
    model->setReadOnly(true);
    g1->setModel(model);
    g1->setReadOnly(true);
    GridSettings settings = g1->settings();
    settings.FooterRowCount = 1;
    g1->setSettings(settings);
    QList<GridColumn> columns;
    for (const QString &field : fields) {
        GridColumn shown;
        shown.fieldName = field;
        shown.caption = field;
        // No width is chosen here, as showRows() fits the columns to their contents.
        shown.width = 0;
        // Matches 借方金额 and 贷方金额. Their footers are plain texts that showRows() fills with the
        // logic's totals.
        if (field.endsWith(QStringLiteral("金额")))
            shown.footerType = FooterValueType::StaticText;
        columns << shown;
    }
    g1->setColumns(columns);

    auto *totals = new QWidget;
    auto *totalsRow = new WrappingRowLayout(totals);
    // Adds a caption and its read-only box as one unit of the row, and returns the box so that
    // showRows() can write to it.
    const auto box = [totalsRow](const char *name, const char *caption) {
        auto *edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(name));
        edit->setReadOnly(true);
        edit->setMinimumWidth(120);
        totalsRow->addUnit({new QLabel(QString::fromUtf8(caption)), edit});
        return edit;
    };
    m1 = box("m1", "借方总额：");
    m2 = box("m2", "贷方总额：");
    m3 = box("m3", "结存总额：");

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tb1);
    layout->addWidget(band);
    layout->addWidget(g1, 1);
    layout->addWidget(totals);
    // Must stay last: showRows() uses the band, the grid and all three total boxes.
    showRows();
}

// The dates reach the logic only here, so editing dt1 or dt2 has no effect until 查询 is pressed.
// showRows() is passed in rather than called afterwards, so that the figures are already up when
// Query() shows its message.
void TYywzjfrm::query()
{
    m_logic.from = dt1->date();
    m_logic.to = dt2->date();
    g1->setFocus();
    RunGuarded(m_messages, [this] { m_logic.Query([this] { showRows(); }); });
}

void TYywzjfrm::showRows()
{
    band->setText(m_logic.bandCaption());
    const QString mask = QStringLiteral("￥0.00");
    // This is a copy of the grid's columns, so the new footers appear only once setColumns() gets
    // it back.
    QList<GridColumn> columns = g1->columns();
    for (GridColumn &column : columns) {
        if (column.fieldName == QStringLiteral("借方金额"))
            column.footerValue = FormatMask(mask, m_logic.debit());
        if (column.fieldName == QStringLiteral("贷方金额"))
            column.footerValue = FormatMask(mask, m_logic.credit());
    }
    g1->setColumns(columns);
    // Fitted to each new list: the window opens empty, and 查询 brings the long names.
    g1->fitColumnsToContents();
    // The boxes use the same sums as the footers. With debits of 1200 and credits of 500 they show
    // 1200, 500 and a balance of 700; larger credits make the balance negative.
    m1->setText(MoneyText(m_logic.debit()));
    m2->setText(MoneyText(m_logic.credit()));
    m3->setText(MoneyText(m_logic.balance()));
}

// Makes the print button and its menu for the constructor. The window is the menu's parent, since
// QToolButton::setMenu() does not take ownership.
QWidget *TYywzjfrm::printButton()
{
    auto *button = NamedToolButton("RzToolButton1", QStringLiteral("打印"));
    auto *pm1 = new QMenu(this);
    // Turns an action into a slot that runs under RunGuarded. The action is captured by value
    // because the slot is called long after this function has returned.
    const auto guarded = [this](const std::function<void()> &action) {
        return [this, action] { RunGuarded(m_messages, action); };
    };
    connect(pm1->addAction(QStringLiteral("打印统计报表")), &QAction::triggered, this,
            guarded([this] {
                // The job is requested at the click, so it follows the logic's state at that
                // moment and not the state when the menu was built.
                PrintDocument(
                    m_report, m_session,
                    [this](int right) {
                        return CheckRight(m_session, *m_dm.Connection1(), m_messages, right);
                    },
                    m_logic.printJob());
            }));
    connect(pm1->addAction(QStringLiteral("打印页面报表")), &QAction::triggered, this,
            guarded([this] {
                PreviewGrid(g1, QStringLiteral("财务业务总报表"), m_session.TodayText);
            }));
    const QList<QPair<QString, ExportKind>> exports{
        {QStringLiteral("导出Excel数据"), ExportKind::Spreadsheet},
        {QStringLiteral("导出WEB页面"), ExportKind::WebPage}};
    // The kind is captured by value, as the list of exports is gone by the time an item is chosen.
    for (const auto &[caption, kind] : exports)
        connect(pm1->addAction(caption), &QAction::triggered, this, guarded([this, kind] {
                    ExportGrid(*g1->model(), g1->exportColumns(), int(kind),
                               QStringLiteral("业务/财务汇总分析"), m_session.TodayText,
                               InteractiveExport(this, &m_messages));
                }));
    button->setMenu(pm1);
    button->setPopupMode(QToolButton::InstantPopup);
    return button;
}
