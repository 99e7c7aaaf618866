/*
 * Builds the receivable and payable window and connects its controls to m_logic, which does the
 * reading. A query takes one path: readFilter copies the controls into m_logic.filter, LoadSide or
 * Search reads, and showRows puts captions, footers and totals back on screen. The grid's model
 * sits directly on m_logic.rows(), so row colours, group sums and prints ask the same object. The
 * constructor opens the logic before it builds the widgets, because the dates, the ticked side and
 * the footers start from what Open left there.
 */
#include "finance/journal/debt_overview_window.h"
#include "finance/settlement/amount_box.h"

#include "common/frame/list_print_menu.h"
#include "common/frame/named_button.h"
#include "common/frame/open_by_number.h"
#include "common/grid/data_grid.h"
#include "common/grid/group_panel.h"
#include "common/grid/group_rows_model.h"
#include "common/report/grid_print_widget.h"
#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "common/ui/form_helpers.h"
#include "common/ui/keyboard_rules.h"
#include "common/ui/window_registry.h"
#include "common/ui/wrapping_row.h"
#include "core/data/dataset_model.h"
#include "core/data/display_mask.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The group makes its buttons exclusive. It gets no ids from here, so Qt hands out negative ones,
// and readFilter therefore finds the ticked button by its place in a list instead.
QRadioButton *radio(const char *name, const char *caption, QButtonGroup *group)
{
    auto *button = new QRadioButton(QString::fromUtf8(caption));
    button->setObjectName(QString::fromLatin1(name));
    group->addButton(button);
    return button;
}

// Feeds both the model's fields and the grid's columns, which keeps the two in one order. Both
// party columns are listed, and showRows hides the one that does not belong to the side.
const QStringList kColumns{"单号", "业务日期", "未收款单位", "未付款单位", "备注",     "借款",
                           "贷款", "类别",     "结算",       "结算金额",   "结余金额", "期限日期"};

} // namespace

TMLoanfrm::TMLoanfrm(const WindowContext &context, QWidget *parent)
    : QWidget(parent)
    , m_session(context.session)
    , m_dm(context.dm)
    , m_messages(context.messages)
    , m_report(context.report)
    , m_documents(context.documents)
    , m_logic(context.session, context.dm, context.messages)
{
    setWindowTitle(QStringLiteral("应收应付管理"));
    // Must run before the rest: toolbar() takes its dates from the filter, customers() decides
    // between k1 and k2, and footerText decides which columns get a footer.
    RunGuarded(m_messages, [this] { m_logic.Open(m_session.FormMode); });

    g1 = new DataGrid;
    g1->setObjectName(QStringLiteral("g1"));
    auto *model = new DatasetModel(&m_logic.rows(), this);
    model->setColumnFields(kColumns);
    model->setReadOnly(true);
    model->setFlagFields({QStringLiteral("结算")});
    // An empty QVariant leaves the row in its usual colour.
    model->setRowForeground(
        [this](int row) { return m_logic.overdue(row) ? QVariant(QColor(Qt::red)) : QVariant(); });
    // A customer's credit (a balance below 0) stands out on lime.
    model->setCellBackground([this](int row, const QString &field) {
        return field == QStringLiteral("结余金额") && m_logic.creditBalance(row)
                   ? QVariant(QColor(Qt::green))
                   : QVariant();
    });
    g1->setModel(model);
    g1->setReadOnly(true);
    GridSettings settings = g1->settings();
    settings.FooterRowCount = 1;
    g1->setSettings(settings);
    QList<GridColumn> columns;
    for (const QString &field : kColumns) {
        GridColumn shown;
        shown.fieldName = field;
        shown.width = 0;
        // The footer type is settled once, here. showRows refreshes the value of StaticText
        // columns only, so a column whose footerText is empty at this moment stays without a
        // footer.
        if (!m_logic.footerText(field).isEmpty())
            shown.footerType = FooterValueType::StaticText;
        columns << shown;
    }
    g1->setColumns(columns);
    g1->setGroupSummary([this](const QStringList &fields, const QVariantList &values) {
        // Asked while the grid paints, where no message may open: a failing read shows none.
        try {
            return m_logic.groupSummary(fields, values);
        } catch (const std::exception &) {
            return QString();
        }
    });
    auto *panel = new GroupPanel(g1);
    panel->setHint(m_session.GroupPanelHint);
    g1->setGroupable(true);
    // While the tick is set, groups the grid builds anew stay expanded.
    connect(g1, &DataGrid::groupFieldsChanged, this, [this] {
        // ch1 does not exist yet when this is connected; toolbar() creates it further down. The
        // grouping must not change before then.
        if (!ch1->isChecked())
            g1->groupRows()->collapseAll();
    });

    h1 = AmountBox("h1", true);
    h2 = AmountBox("h2", true);
    h3 = AmountBox("h3", true);
    auto *totals = new QWidget;
    auto *totalsRow = new WrappingRowLayout(totals);
    totalsRow->addUnit({new QLabel(QStringLiteral("未收款项：")), h1});
    totalsRow->addUnit({new QLabel(QStringLiteral("未付款项：")), h2});
    totalsRow->addUnit({new QLabel(QStringLiteral("借贷差额：")), h3});

    auto *layout = new QVBoxLayout(this);
    // toolbar() and searchBar() create the controls kept in the members, so both must run before
    // the lines below that tick k1 or k2, m_settled and m_fields.
    layout->addWidget(toolbar());
    layout->addWidget(searchBar());
    layout->addWidget(panel);
    layout->addWidget(g1, 1);
    layout->addWidget(totals);

    // Each keystroke starts the timer afresh. Three letters typed 100 ms apart give one search,
    // 300 ms after the third.
    m_typing = new QTimer(this);
    m_typing->setSingleShot(true);
    m_typing->setInterval(300);
    connect(m_typing, &QTimer::timeout, this, &TMLoanfrm::search);
    OnPick(g1, this, &TMLoanfrm::openDocument);
    (m_logic.customers() ? k1 : k2)->setChecked(true);
    // Index 1 is Open here and Party in the next line, the defaults of DebtOverviewFilter.
    // setChecked emits no clicked signal, so ticking the side above does not read the list a
    // second time.
    m_settled[1]->setChecked(true);
    m_fields[1]->setChecked(true);
    showRows();
    // Comes last, when the rows, captions and footers to be measured are in place.
    g1->fitColumnsToContents();
}

QWidget *TMLoanfrm::toolbar()
{
    auto *bar = new QWidget;
    auto *row = new WrappingRowLayout(bar);
    auto *quit = NamedToolButton("b0", QStringLiteral("退出"));
    connect(quit, &QToolButton::clicked, this, [this] { CloseOwnWindow(this); });
    ListPrintMenu print(this, m_session, m_dm, m_messages, m_report);
    print.addTemplatePrint(QStringLiteral("打印统计报表"), [this] { return m_logic.printJob(); });
    print.add(QStringLiteral("打印报表明细数据"), [this] {
        // The list is read page by page, and the print takes what the grid holds. Without reading
        // the rest first, the later pages would be missing on paper.
        m_logic.ReadAll();
        PreviewGrid(g1, m_logic.detailCaption(), m_session.TodayText);
    });
    print.addExports([this] { return g1; }, [this] { return m_logic.exportTitle(); });
    auto *sides = new QButtonGroup(this);
    k1 = radio("k1", "客户未收款", sides);
    k2 = radio("k2", "供应商未付款", sides);
    // clicked comes from the operator alone and from the one button pressed. toggled would fire
    // for both buttons on each change of side, and in the constructor as well.
    for (QRadioButton *side : {k1, k2})
        connect(side, &QRadioButton::clicked, this, &TMLoanfrm::loadSide);
    c10 = new QCheckBox;
    c10->setObjectName(QStringLiteral("c10"));
    t1 = new QDateEdit(m_logic.filter.from);
    t2 = new QDateEdit(m_logic.filter.to);
    t1->setObjectName(QStringLiteral("t1"));
    t2->setObjectName(QStringLiteral("t2"));
    for (QDateEdit *edit : {t1, t2}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    auto *b3 = NamedToolButton("b3", QStringLiteral("查询"));
    connect(b3, &QToolButton::clicked, this, &TMLoanfrm::loadSide);
    ch1 = new QCheckBox(QStringLiteral("展开分组明细数据"));
    ch1->setObjectName(QStringLiteral("ch1"));
    ch1->setChecked(true);
    // Acts on the groups now shown. Groups built later follow the tick through the
    // groupFieldsChanged handler in the constructor.
    connect(ch1, &QCheckBox::toggled, this, [this](bool expanded) {
        if (expanded)
            g1->groupRows()->expandAll();
        else
            g1->groupRows()->collapseAll();
    });
    row->addUnit({quit, print.button("b4")});
    row->addUnit({k1, k2, ch1});
    row->addUnit({c10, new QLabel(QStringLiteral("开始日期:")), t1});
    row->addUnit({new QLabel(QStringLiteral("结束日期:")), t2, b3});
    return bar;
}

QWidget *TMLoanfrm::searchBar()
{
    auto *bar = new QWidget;
    auto *row = new WrappingRowLayout(bar);
    auto *settled = new QButtonGroup(this);
    // The order has to match the enum Settled (All, Open, Done), because readFilter casts the
    // index to it. m_fields below depends on the enum Field (Number, Party, Note) in the same way.
    m_settled = {radio("c1", "所有单据", settled), radio("c2", "未结算", settled),
                 radio("c3", "已结算", settled)};
    auto *fields = new QButtonGroup(this);
    m_fields = {radio("c4", "单据号查询", fields), radio("c5", "借贷单位查询", fields),
                radio("c6", "备注查询", fields)};
    f1 = new QLineEdit;
    f1->setObjectName(QStringLiteral("f1"));
    f1->setMinimumWidth(160);
    connect(f1, &QLineEdit::returnPressed, this, &TMLoanfrm::search);
    // The search as typed waits for a pause, so that keystrokes never queue behind it.
    connect(f1, &QLineEdit::textEdited, this, [this] {
        // With 互联网 typing alone starts no search; Enter and b1 still do.
        if (m_session.DeploymentType != QStringLiteral("互联网"))
            m_typing->start();
    });
    auto *b1 = NamedToolButton("b1", QStringLiteral("查询"));
    connect(b1, &QToolButton::clicked, this, [this] {
        f1->setFocus();
        search();
    });
    row->addUnit({m_settled[0], m_settled[1], m_settled[2]});
    row->addUnit({m_fields[0], m_fields[1], m_fields[2]});
    row->addUnit({new QLabel(QStringLiteral("查询内容")), f1, b1});
    return bar;
}

void TMLoanfrm::readFilter()
{
    DebtOverviewFilter &filter = m_logic.filter;
    filter.side =
        k2->isChecked() ? DebtOverviewFilter::Side::Suppliers : DebtOverviewFilter::Side::Customers;
    // indexOf gives -1 when no button is ticked, and max turns that into 0, which is All. With c3
    // ticked the index is 2, which is Done. The field below is found likewise, with Number as the
    // fallback.
    filter.settled = DebtOverviewFilter::Settled(
        std::max<qsizetype>(0, m_settled.indexOf(m_settled[0]->group()->checkedButton())));
    filter.field = DebtOverviewFilter::Field(
        std::max<qsizetype>(0, m_fields.indexOf(m_fields[0]->group()->checkedButton())));
    filter.text = f1->text().trimmed();
    // The two dates are copied even when c10 is not ticked; dated tells whether they count.
    filter.dated = c10->isChecked();
    filter.from = t1->date();
    filter.to = t2->date();
}

void TMLoanfrm::loadSide()
{
    readFilter();
    RunGuarded(m_messages, [this] { m_logic.LoadSide(); });
    // Moved after the read, so the next search starts from the unsettled items whatever was ticked
    // before. f1 keeps its text, and the next readFilter takes it again.
    m_settled[1]->setChecked(true);
    showRows();
}

void TMLoanfrm::search()
{
    // Enter or b1 may come while the pause is still running. Left alone, the timer would run the
    // same search once more.
    m_typing->stop();
    readFilter();
    RunGuarded(m_messages, [this] { m_logic.Search(); });
    showRows();
}

void TMLoanfrm::showRows()
{
    // This is a copy of the grid's columns, so nothing below shows until setColumns at the end
    // hands it back.
    QList<GridColumn> columns = g1->columns();
    for (GridColumn &column : columns) {
        if (column.fieldName == QStringLiteral("未收款单位"))
            column.visible = m_logic.customers();
        else if (column.fieldName == QStringLiteral("未付款单位"))
            column.visible = !m_logic.customers();
        else if (column.fieldName == QStringLiteral("期限日期"))
            column.caption = m_logic.dueCaption();
    }
    const QString mask = QStringLiteral("￥0.00");
    for (GridColumn &column : columns)
        if (column.footerType == FooterValueType::StaticText)
            column.footerValue = m_logic.footerText(column.fieldName);
    h1->setText(FormatMask(mask, m_logic.unreceived()));
    h2->setText(FormatMask(mask, m_logic.unpaid()));
    // difference() adds the two sums, since the payable one is held negative: 500.00 and -200.00
    // show 300.00.
    h3->setText(FormatMask(mask, m_logic.difference()));
    g1->setColumns(columns);
}

void TMLoanfrm::openDocument()
{
    RunGuarded(m_messages, [this] {
        // An empty optional means there is no document to open, and the pick does nothing.
        if (const std::optional<QString> number = m_logic.openNumber())
            OpenBillByNumber(m_dm, m_messages, m_documents, m_session.EditionName, *number);
    });
}
