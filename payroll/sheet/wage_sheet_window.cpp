/*
 * Builds the wage-sheet window in its constructor and turns clicks into calls on m_rules, which
 * owns the two datasets the window shows and prints. Choosing a year or month asks whether that
 * month is computed and enables either k1 or k2. 查询 loads the stored rows, while k1 and k2 write
 * the month first and then load it. The grid, the totals and the prints read whatever
 * m_rules.sheet() loaded last, so a load has to come before showTotals(). Exceptions from the
 * rules and from printing are caught in the handlers and shown as messages.
 */
#include "payroll/sheet/wage_sheet_window.h"

#include "common/frame/named_button.h"
#include "common/grid/data_grid.h"
#include "common/report/print_document.h"
#include "common/report/report_source.h"
#include "common/routines/data_module.h"
#include "common/routines/standard_messages.h"
#include "common/ui/department_tree.h"
#include "common/ui/drop_down_list.h"
#include "common/ui/form_helpers.h"
#include "core/data/dataset_model.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

// Widgets made here without a parent become children of the window once the nested layouts join
// the root layout, which is also what lets focusNamed() find them. m_rules has to exist before the
// body runs, because the year list and the grid's columns come from it.
TYgzbfrm::TYgzbfrm(Session &session, DataModule &dm, Messages &messages, Report &report,
                   QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_messages(messages)
    , m_report(report)
    , m_rules(session, dm.Connection1(), messages)
{
    setObjectName(QStringLiteral("Ygzbfrm"));
    setWindowTitle(QStringLiteral("工资发放资料管理"));
    ApplyWindowConventions(this);
    setWindowState(Qt::WindowMaximized);
    b3 = NamedToolButton("b3", QStringLiteral("退出"));
    b1 = NamedToolButton("b1", QStringLiteral("查询"));
    k2 = NamedToolButton("k2", QStringLiteral("重新计算"));
    k1 = NamedToolButton("k1", QStringLiteral("生成"));
    // k1 and k2 both start disabled. Only f2CloseUp() enables one of them, after it has learned
    // whether the chosen month is computed.
    k1->setEnabled(false);
    print = NamedToolButton("print", QStringLiteral("打印"));
    print->setPopupMode(QToolButton::InstantPopup);
    auto *prints = new QMenu(print);
    prints->addAction(QStringLiteral("打印工资详细报表"), this, &TYgzbfrm::MenuItem3Click);
    prints->addAction(QStringLiteral("打印单人计件明细表"), this, &TYgzbfrm::MenuItem4Click);
    prints->addAction(QStringLiteral("打印员工工资银行转入报表"), this, &TYgzbfrm::MenuItem2Click);
    print->setMenu(prints);
    k2->setEnabled(false);
    // The department is chosen in the tree and kept by its number: two branches may name
    // departments alike. Clearing the box lists every department again.
    f3 = new QLineEdit;
    f3->setObjectName(QStringLiteral("f3"));
    f3->setReadOnly(true);
    f3->setClearButtonEnabled(true);
    f3Button = NamedToolButton("f3Button", QStringLiteral("…"));
    Tree2 = new DepartmentTree(dm, messages);
    Tree2->setMaximumWidth(220);
    f1 = new QComboBox;
    f1->setObjectName(QStringLiteral("f1"));
    f1->addItems(m_rules.WageYears());
    // A box that is not editable only selects an entry it already has, so this relies on
    // WageYears() listing the current year in the same form, for example "2024年".
    f1->setCurrentText(QString::number(session.CurrentDate.year()) + u'年');
    f2 = new QComboBox;
    f2->setObjectName(QStringLiteral("f2"));
    // The empty first entry means no month is chosen at the start: WageMonth() gives no value for
    // it, so 查询 asks for a month and f2CloseUp() returns early.
    f2->addItem(QString());
    for (int month = 1; month <= 12; ++month)
        f2->addItem(QString::number(month) + u'月');
    auto *bar = new QHBoxLayout;
    bar->addWidget(b3);
    bar->addWidget(print);
    bar->addWidget(new QLabel(QStringLiteral("查询部门：")));
    bar->addWidget(f3);
    bar->addWidget(f3Button);
    bar->addWidget(new QLabel(QStringLiteral("请选择年份")));
    bar->addWidget(f1);
    bar->addWidget(new QLabel(QStringLiteral("请选择月份")));
    bar->addWidget(f2);
    for (QToolButton *button : {b1, k2, k1})
        bar->addWidget(button);
    bar->addStretch();
    m1 = new QLineEdit;
    m2 = new QLineEdit;
    for (QLineEdit *box : {m1, m2})
        box->setReadOnly(true);
    auto *totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("工资总额：")));
    totals->addWidget(m1);
    totals->addWidget(new QLabel(QStringLiteral("已发总额：")));
    totals->addWidget(m2);
    totals->addStretch();
    Dataset &sheet = m_rules.sheet();
    // A failed load is shown as a message and the rest of the window is still built.
    try {
        m_rules.LoadSheet({}); // no month: the grid knows its columns before the first 查询
    } catch (const std::exception &error) {
        messages.ShowError(error);
    }
    // Only the headings change. The fields keep their names, so the column list below and
    // MenuItem4Click() still say 员工编号 although the grid shows 工号.
    const char *titles[][2] = {{"部门名称", "所属部门"},
                               {"员工编号", "工号"},
                               {"奖金", "奖励金额"},
                               {"加班工资", "加班/工时"}};
    for (const auto &title : titles)
        sheet.setDisplayLabel(QString::fromUtf8(title[0]), QString::fromUtf8(title[1]));
    auto *model = new DatasetModel(&sheet, this);
    model->setColumnFields(
        QString::fromUtf8("年份,月份,部门名称,员工编号,名字,实发金额,领取,基本工资,"
                          "扣发金额,奖金,加班工资,计件工资,特岗补贴,养老补贴,交通补贴,"
                          "医疗补贴,其它补贴,领取金额,领取人员")
            .split(u','));
    model->setReadOnly(true);
    G_1 = new DataGrid;
    G_1->setObjectName(QStringLiteral("G_1"));
    G_1->setModel(model);
    G_1->setReadOnly(true);
    auto *body = new QHBoxLayout;
    body->addWidget(Tree2);
    body->addWidget(G_1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(totals);
    layout->addLayout(body, 1);
    connect(f3Button, &QToolButton::clicked, Tree2, &DepartmentTree::toggle);
    DropsDown(Tree2, f3Button);
    // The number is stored before the text is set, because the textChanged handler below acts on
    // that text and drops the number when it is empty.
    connect(Tree2, &DepartmentTree::picked, this, [this](int department, const QString &name) {
        m_department = department;
        f3->setText(name);
    });
    connect(f3, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.isEmpty())
            m_department.reset();
    });
    connect(b3, &QToolButton::clicked, this, [this] { CloseOwnWindow(this); });
    connect(b1, &QToolButton::clicked, this, &TYgzbfrm::b1Click);
    connect(k1, &QToolButton::clicked, this, &TYgzbfrm::k1Click);
    connect(k2, &QToolButton::clicked, this, &TYgzbfrm::k2Click);
    // The activated signal comes only from the user's own choice, not from setCurrentText(), and
    // it comes again when the same entry is chosen, so picking a month once more asks for its
    // state afresh.
    connect(f1, &QComboBox::activated, this, &TYgzbfrm::f2CloseUp);
    connect(f2, &QComboBox::activated, this, &TYgzbfrm::f2CloseUp);
}

// Looks a child up by its object name, which is why f1 and f2 are named in the constructor. A name
// that no child carries leaves the focus where it is.
void TYgzbfrm::focusNamed(const QString &name)
{
    if (auto *widget = findChild<QWidget *>(name))
        widget->setFocus();
}

// Sums the rows now loaded, so it is called after each LoadSheet() that follows a click. Both
// amounts are shown with two decimals.
void TYgzbfrm::showTotals()
{
    const auto [net, paid] = m_rules.Totals();
    m1->setText(QStringLiteral("￥") + net.toString(2));
    m2->setText(QStringLiteral("￥") + paid.toString(2));
}

// Enables exactly one of k1 and k2: a month not yet computed can be generated, a computed one only
// recomputed. With no year or month chosen, or when the lookup throws, both buttons keep their
// state.
void TYgzbfrm::f2CloseUp()
{
    const std::optional<int> year = WageYear(f1->currentText());
    const std::optional<int> month = WageMonth(f2->currentText());
    if (!year || !month)
        return;
    try {
        const bool computed = m_rules.IsComputed({*year, *month});
        k1->setEnabled(!computed);
        k2->setEnabled(computed);
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
}

// Each missing choice is reported and its box focused before anything is loaded, so the
// dereferences below always have a value.
void TYgzbfrm::b1Click()
{
    const std::optional<int> year = WageYear(f1->currentText());
    if (!year) {
        m_messages.ShowInfo(QStringLiteral("请选择年份!"));
        return focusNamed(QStringLiteral("f1"));
    }
    const std::optional<int> month = WageMonth(f2->currentText());
    if (!month) {
        m_messages.ShowInfo(QStringLiteral("请选择月份!"));
        return focusNamed(QStringLiteral("f2"));
    }
    try {
        // m_department without a value loads the whole month. The totals are refreshed before the
        // empty check, so an empty month does not keep the sums of the sheet shown before.
        m_rules.LoadSheet({*year, *month}, m_department);
        showTotals();
        if (m_rules.sheet().isEmpty())
            m_messages.ShowInfo(QStringLiteral("所选月份没有统计工资！"));
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
}

// Compute() asks its questions and fills `focus` when a check fails. Only a true result, meaning
// the month was written, reloads the sheet.
void TYgzbfrm::k1Click()
{
    QString focus;
    try {
        if (m_rules.Compute(f1->currentText(), f2->currentText(), focus)) {
            // The texts have passed the checks inside Compute(), so both optionals hold a value
            // here. No department is passed: the whole new month is shown.
            m_rules.LoadSheet({*WageYear(f1->currentText()), *WageMonth(f2->currentText())});
            showTotals();
        }
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
    focusNamed(focus);
}

// Same course as k1Click(), for a month that already has rows.
void TYgzbfrm::k2Click()
{
    QString focus;
    try {
        if (m_rules.Recompute(f1->currentText(), f2->currentText(), focus)) {
            m_rules.LoadSheet({*WageYear(f1->currentText()), *WageMonth(f2->currentText())});
            showTotals();
        }
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
    focusNamed(focus);
}

void TYgzbfrm::printSheet(const QString &templateName)
{
    PrintJob job;
    job.templateName = templateName;
    // Both datasets are bound for each template, whichever of them it prints; the piece-work
    // detail has content only after MenuItem4Click() loaded it.
    job.data = {{QStringLiteral("工资生成资料"), DatasetSource(&m_rules.sheet())},
                {QStringLiteral("计件工资明细"), DatasetSource(&m_rules.detail())}};
    // The two texts are joined as they stand: "2024年" and "3月" give "2024年3月".
    job.variables = {{QStringLiteral("统计工资年月"), f1->currentText() + f2->currentText()}};
    try {
        PrintDocument(
            m_report, m_session, [](int) { return true; }, job);
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
}

void TYgzbfrm::MenuItem3Click()
{
    if (!m_rules.sheet().isOpen() || m_rules.sheet().isEmpty()) {
        m_messages.ShowInfo(QStringLiteral("没有数据可操作，打印取消!"));
        return;
    }
    printSheet(QStringLiteral("员工工资详细报表"));
}

void TYgzbfrm::MenuItem2Click()
{
    printSheet(QStringLiteral("员工工资银行转账"));
}

// Prints the detail of the employee on the sheet's current row. Each check returns before
// printSheet(), so the print starts only with detail rows loaded.
void TYgzbfrm::MenuItem4Click()
{
    QString focus;
    try {
        // Unlike 生成, the current month is refused: its entries are still coming.
        const std::optional<WagePeriod> period =
            m_rules.CheckedPeriod(f1->currentText(), f2->currentText(), focus, true);
        if (!period)
            return focusNamed(focus);
        Dataset &sheet = m_rules.sheet();
        if (IsEmptyData(m_messages, sheet) || !sheet.isOpen())
            return;
        // The stored piece-work sum already tells whether there are entries, so a zero ends here
        // without running the detail query.
        if (sheet.asMoney(QStringLiteral("计件工资")).isZero()) {
            m_messages.ShowInfo(QStringLiteral("所选员工没有计件资料!-操作取消"));
            return;
        }
        m_rules.LoadPieceWorkDetail(*period, sheet.asInt(QStringLiteral("员工编号")));
        if (m_rules.detail().isEmpty()) {
            m_messages.ShowInfo(QStringLiteral("没有数据可操作，打印取消!"));
            return;
        }
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return;
    }
    printSheet(QStringLiteral("员工计件工资明细报表"));
}
