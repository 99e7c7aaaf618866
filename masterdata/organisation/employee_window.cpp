/*
 * Builds the employee register window from a list of boxes and an EmployeeRules object, which the
 * shared register window then runs. Two signals of the list keep the display up to date: a changed
 * field or a move to another row reloads the department's lists where needed and then runs
 * showState, which sets the read-only boxes and the pay total. The pay boxes start hidden and are
 * shown only after the rules have granted the right.
 */
#include "masterdata/organisation/employee_window.h"

#include "common/frame/named_button.h"
#include "common/grid/control_binder.h"
#include "common/grid/data_grid.h"
#include "common/routines/data_module.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

namespace {

// One list serves both the making of the pay boxes and their hiding, so a field added here is
// hidden with the others. 日薪, 时薪 and 加班费 are hidden too, although PayTotal does not add them.
const char *const PayFields[] = {"基本工资", "特岗补贴", "养老补贴", "交通补贴", "医疗补贴",
                                 "其它补贴", "日薪",     "时薪",     "加班费"};

QList<RegisterBox> EmployeeBoxes(DataModule &dm, EmployeeRules &rules)
{
    using T = RegisterBox::Type;
    // Such a box works with the 编号 of the chosen lookup row and shows a name instead. The lookup
    // is kept by pointer, so its dataset has to outlive the box.
    auto choice = [](const char *caption, const char *field, Dataset &lookup, const char *shown) {
        return RegisterBox{QString::fromUtf8(caption), QString::fromUtf8(field), T::Choice, &lookup,
                           QStringLiteral("编号"),     QString::fromUtf8(shown)};
    };
    QList<RegisterBox> boxes = NumberedBoxes({{"名字", "名字"},
                                              {"性别", "性别"},
                                              {"婚否", "婚姻状况"},
                                              {"出生日期", "出生日期"},
                                              {"身份证号", "身份证号"},
                                              {"户籍所在", "籍贯"},
                                              {"工作时间", "工作时间"},
                                              {"进入本单位时间", "入职时间"},
                                              {"联系电话", "联系电话"},
                                              {"家庭地址", "家庭地址"},
                                              {"学历", "学历"},
                                              {"离开时间", "离开时间"},
                                              {"离开原因", "离开原因"},
                                              {"银行账户", "银行账户"},
                                              {"开户人", "开户人"},
                                              {"休息天数", "休息天数"},
                                              {"工时", "工时"}},
                                             {});
    boxes = WithChoices(
        boxes, {{QStringLiteral("性别"), SexChoices()},
                {QStringLiteral("婚姻状况"),
                 {QStringLiteral("已婚"), QStringLiteral("未婚"), QStringLiteral("丧偶"),
                  QStringLiteral("离异")}},
                {QStringLiteral("学历"),
                 {QStringLiteral("小学"), QStringLiteral("初小"), QStringLiteral("初中"),
                  QStringLiteral("高中"), QStringLiteral("大专"), QStringLiteral("大学")}}});
    // The position and kind-of-work boxes point at the rules' own datasets, so LoadDepartmentLists
    // changes what they offer without the boxes being rebuilt.
    boxes << choice("所属部门", "部门代码", dm.Q_Department, "部门名称")
          << choice("工作职务", "岗位代码", rules.positions(), "职务")
          << choice("工种", "工种代码", rules.jobs(), "工种")
          << RegisterBox::of("所属机构", "shopid", T::Branch);
    for (const char *field : PayFields)
        boxes << RegisterBox::of(field, field);
    boxes << RegisterBox::of("已离职", "离职", T::Flag) << RegisterBox::of("可选", "标志", T::Flag)
          << RegisterBox::of("外来流动人员", "外来", T::Flag);
    return boxes;
}

} // namespace

// The rules are made here, before the private constructor runs, because that one needs the same
// object twice: for the boxes and for the base class.
TEmpfrm::TEmpfrm(Session &session, DataModule &dm, Messages &messages, Report &report,
                 QWidget *parent)
    : TEmpfrm(session, dm, messages, new EmployeeRules(session, dm, messages), report, parent)
{
}

// The base class takes ownership of newRules; m_rules is the same object under its own type, so it
// must not be deleted here. The four search captions stand in the same order as the searches in
// EmployeeKind: name, registered or home address, department, position.
TEmpfrm::TEmpfrm(Session &session, DataModule &dm, Messages &messages, EmployeeRules *newRules,
                 Report &report, QWidget *parent)
    : RegisterWindow(session, messages, std::unique_ptr<RegisterRules>(newRules),
                     QStringLiteral("雇员资料管理/固定工资录入"),
                     {{QStringLiteral("c1"), QStringLiteral("名字查询")},
                      {QStringLiteral("c3"), QStringLiteral("户口所在地址查询")},
                      {QStringLiteral("c4"), QStringLiteral("按入职部门查询")},
                      {QStringLiteral("c2"), QStringLiteral("按工作职务查询")}},
                     EmployeeBoxes(dm, *newRules), parent)
    , m_rules(static_cast<EmployeeRules &>(rules()))
{
    c3->setText(QStringLiteral("全部资料（包括离职）"));
    addPrintButton(report);
    // The pay stays out of the list: it is shown only with right 132.
    setListColumns({QStringLiteral("标志"), QStringLiteral("编号"), QStringLiteral("离职"),
                    QStringLiteral("名字"), QStringLiteral("性别"), QStringLiteral("入职部门"),
                    QStringLiteral("职位"), QStringLiteral("入职时间"), QStringLiteral("联系电话"),
                    QStringLiteral("家庭地址")});
    grid->setFillField(QStringLiteral("家庭地址"));
    b10 = NamedToolButton("b10", QStringLiteral("显示固定工资"));
    payTotal = new QLabel;
    payTotal->setObjectName(QStringLiteral("payTotal"));
    auto *row = new QHBoxLayout;
    row->addWidget(b10);
    row->addWidget(payTotal, 1);
    // The cast needs the register window's layout to be a box layout; index 1 puts the row after
    // its first item.
    static_cast<QBoxLayout *>(layout())->insertLayout(1, row);
    connect(b10, &QToolButton::clicked, this, &TEmpfrm::b10Click);
    // The position and kind-of-work lists follow the department of the row shown.
    connect(&m_rules.list(), &Dataset::fieldChanged, this, [this](const QString &field) {
        // Other fields leave the lists alone but still refresh the state, so the pay total follows
        // an amount as it is entered.
        if (field == QStringLiteral("部门代码"))
            m_rules.LoadDepartmentLists();
        showState();
    });
    // Moving to another row can change the department without a field being edited, so the lists
    // are checked here as well.
    connect(&m_rules.list(), &Dataset::afterScroll, this, [this] {
        m_rules.LoadDepartmentLists();
        showState();
    });
    m_rules.LoadDepartmentLists();
    showFixedPay(false);
}

// The right is asked for only on showing. A refusal leaves m_payShown false, so the next click
// asks again.
void TEmpfrm::b10Click()
{
    if (m_payShown)
        showFixedPay(false);
    else if (m_rules.MayShowFixedPay())
        showFixedPay(true);
}

// The flag, the boxes, the total and the button text change together here, which lets b10Click
// rely on the flag alone.
void TEmpfrm::showFixedPay(bool shown)
{
    m_payShown = shown;
    for (const char *field : PayFields)
        setBoxVisible(QString::fromUtf8(field), shown);
    payTotal->setVisible(shown);
    b10->setText(shown ? QStringLiteral("隐藏固定工资") : QStringLiteral("显示固定工资"));
}

// The base class runs first, so that the settings below have the last word on these boxes.
void TEmpfrm::showState()
{
    RegisterWindow::showState();
    const bool editing = m_rules.isEditing();
    // The leave fields are entered only for an employee who has left.
    const bool left = m_rules.list().isOpen() && !m_rules.list().isEmpty() &&
                      m_rules.list().asInt(QStringLiteral("离职")) != 0;
    // While an employee with 离职 0 is edited both boxes are read-only; setting the flag raises
    // fieldChanged, which runs this again and opens them.
    for (const char *field : {"离开时间", "离开原因"})
        binder()->setReadOnly(box(QString::fromUtf8(field)), !editing || !left);
    if (QWidget *branch = box(QStringLiteral("shopid")))
        binder()->setReadOnly(branch, !editing || session().AllBranchesFlag != 1);
    // Refreshed even while the total is hidden, so that it is current when the pay is shown.
    if (m_rules.list().isOpen() && !m_rules.list().isEmpty())
        payTotal->setText(QStringLiteral("工资总额: ") + m_rules.PayTotal().toString(2));
}
