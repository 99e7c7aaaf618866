/*
 * Holds the rules for adding, changing and deleting the accounts of one class, on top of the
 * general register rules. A new item passes through startNew, which records its parent and
 * proposed code, then fillDefaults, which copies them into the row. The checks, the code renewal
 * in numberRow and the notice in Save all compare against that same proposed code, so the recorded
 * values must last until the save is over. Class 9 is read-only, and each way of starting a change
 * or a deletion refuses it.
 */
#include "masterdata/organisation/subjects.h"

#include "common/routines/data_module.h"
#include "common/routines/standard_messages.h"
#include "common/routines/subject_codes.h"

namespace {

RegisterKind SubjectKind(int subjectClass)
{
    RegisterKind kind;
    kind.table = QStringLiteral("财_会计科目");
    kind.key = QStringLiteral("科目编号");
    kind.usage = UsageKind::Subject;
    kind.required = {{QStringLiteral("科目编号"), QStringLiteral("科目编号不能为空,请重新输入")},
                     {QStringLiteral("科目名称"), QStringLiteral("科目名称不能为空,请重新输入")}};
    kind.busyName = QStringLiteral("会计科目管理");
    // The class comes from the fixed page list, never from the operator.
    kind.openingSql =
        QStringLiteral("select * from 财_会计科目 where 对应类别=%1 order by 科目编号")
            .arg(subjectClass);
    kind.lookups = {&DataModule::Q_Subject, &DataModule::Q_Expenses, &DataModule::Q_Incom,
                    &DataModule::Q_Loanout, &DataModule::Q_Loanin};
    return kind;
}

} // namespace

// The list is built once and lives for the whole run, so the returned reference stays valid.
// Position and code differ at the end: 业务项目 has index 6 but code 9.
const QList<SubjectClass> &SubjectClasses()
{
    static const QList<SubjectClass> classes = {
        {1, QStringLiteral("资产类")},  {2, QStringLiteral("负债类")},
        {3, QStringLiteral("权益类")},  {4, QStringLiteral("成本类")},
        {5, QStringLiteral("损益类")},  {6, QStringLiteral("其它类")},
        {9, QStringLiteral("业务项目")}};
    return classes;
}

SubjectRules::SubjectRules(Session &session, DataModule &dm, Messages &messages, int subjectClass)
    : RegisterRules(session, dm, messages, SubjectKind(subjectClass))
    , m_class(subjectClass)
    , m_parents(dm.Connection1())
{
}

// The tens digit tells the kind of edit and the last digit the class: for class 3, a new sibling
// gives 3, a new child 13 and a modification 23.
int SubjectRules::EditorMode() const
{
    switch (editing()) {
    case Editing::Sibling:
        return m_class;
    case Editing::Child:
        return 10 + m_class;
    case Editing::Modify:
        return 20 + m_class;
    case Editing::None:
        break;
    }
    return 0;
}

// Opened on first use and kept until a Save closes it, so repeated calls do not query again.
Dataset &SubjectRules::parents()
{
    if (!m_parents.isOpen())
        m_dm.RunSql(m_parents,
                    QStringLiteral("select 科目编号,科目名称 from 财_会计科目 where 对应类别=:c "
                                   "order by 科目编号"),
                    {{QStringLiteral("c"), m_class}});
    return m_parents;
}

// Picks the routine by what is being added: a child needs the current item and that item's own
// parent, a sibling needs only the shared parent, and a negative parent asks for a top code of the
// class. startNew and numberRow both call it, so the two follow the same rule.
SubjectCode SubjectRules::proposedCode(Database &db) const
{
    if (m_editing == Editing::Child)
        return NewChildSubjectCode(db, m_parent, m_parentOfCurrent);
    return m_parent < 0 ? NewTopSubjectCode(db, m_class) : NewSiblingSubjectCode(db, m_parent);
}

bool SubjectRules::startNew(Editing editing, qint64 parent, qint64 parentOfCurrent)
{
    if (isReadOnly() || isEditing())
        return false;
    // These three are set before proposedCode, which reads them. If the code is refused below,
    // m_editing keeps its value, but editing() still answers None because no edit was started.
    m_editing = editing;
    m_parent = parent;
    m_parentOfCurrent = parentOfCurrent;
    const SubjectCode next = proposedCode(*m_dm.Connection1());
    if (!next.refusal.isEmpty()) {
        m_messages.Inform(next.refusal, QStringLiteral("操作提示!"));
        return false;
    }
    m_proposed = next.code;
    // Taken before New() starts the new row, while the list still stands on the item it is added
    // beside or below. An empty page starts with 借.
    m_side = list().isEmpty() ? QStringLiteral("借") : list().asString(QStringLiteral("余额方向"));
    return New();
}

// On an empty page there is no current row to take a parent from, so -1 is passed and proposedCode
// asks for the first top code.
bool SubjectRules::NewSibling()
{
    if (!list().isOpen())
        Open();
    const qint64 parent =
        list().isEmpty() ? -1 : list().value(QStringLiteral("所属科目")).toLongLong();
    return startNew(Editing::Sibling, parent, -1);
}

// Needs a current item to act as parent, so unlike NewSibling it stops on an empty list.
bool SubjectRules::NewChild()
{
    if (!list().isOpen())
        Open();
    if (isReadOnly() || IsEmptyData(m_messages, list()))
        return false;
    return startNew(Editing::Child, list().value(QStringLiteral("科目编号")).toLongLong(),
                    list().value(QStringLiteral("所属科目")).toLongLong());
}

bool SubjectRules::Modify()
{
    m_editing = Editing::Modify;
    return RegisterRules::Modify();
}

// Relies on the values startNew stored just before New(). 删除 is set to 1 because mayDelete treats
// 0 as system data; an item added here can therefore be deleted later.
void SubjectRules::fillDefaults(Dataset &row)
{
    row.setValue(QStringLiteral("科目编号"), m_proposed);
    row.setValue(QStringLiteral("所属科目"), m_parent);
    row.setValue(QStringLiteral("对应类别"), m_class);
    row.setValue(QStringLiteral("余额方向"), m_side);
    row.setValue(QStringLiteral("删除"), 1);
}

void SubjectRules::startModify(Dataset &row)
{
    m_nameWhenOpened = row.asString(QStringLiteral("科目名称")).trimmed();
}

bool SubjectRules::mayModify(Dataset &)
{
    return !isReadOnly();
}

bool SubjectRules::refuse(const QString &text, const QString &field, QString &focus)
{
    m_messages.Inform(text, QStringLiteral("操作提示!"));
    focus = field;
    return false;
}

bool SubjectRules::checkFirst(Dataset &row, QString &focus)
{
    // A code the operator typed must be free; the proposed one is taken again when saved.
    const QVariant code = row.value(QStringLiteral("科目编号"));
    // Looks only at new rows with a typed code that differs from the proposal. An empty code is
    // left to the required-field rule, and a valid scalar means that the code exists.
    if (state() == State::New && !code.toString().isEmpty() && code.toLongLong() != m_proposed &&
        m_dm.Connection1()
            ->scalar(QStringLiteral("select 1 from 财_会计科目 where 科目编号=:a"),
                     {{QStringLiteral("a"), code.toLongLong()}})
            .isValid())
        return refuse(QStringLiteral("本会计科目编号已存在,请重新输入"), QStringLiteral("科目编号"),
                      focus);
    return true;
}

// Runs the checks for a new or a modified row, then asks for confirmation. A No returns false
// without naming a field, so the save stops and focus stays as it was.
bool SubjectRules::checkRow(Dataset &row, QString &focus)
{
    const qint64 code = row.value(QStringLiteral("科目编号")).toLongLong();
    const qint64 parent = row.value(QStringLiteral("所属科目")).toLongLong();
    QString question = QStringLiteral("是否新增会计科目!");
    if (state() == State::New) {
        // Later codes are counted from the parent's code: a code outside its range would be
        // proposed again under another parent.
        if (!IsSubjectCodeUnder(code, parent, m_class))
            return refuse(QStringLiteral("科目编号须是所属科目编号后加两位数字(01-99),请重新输入"),
                          QStringLiteral("科目编号"), focus);
    } else {
        const QString parentName =
            m_dm.Connection1()
                ->scalar(QStringLiteral("select 科目名称 from 财_会计科目 where 科目编号=:a"),
                         {{QStringLiteral("a"), parent}})
                .toString()
                .trimmed();
        // Making an item its own ancestor would close a loop in 所属科目. For example, with B under A,
        // moving A under B is refused.
        if (IsUnderItself(*m_dm.Connection1(), kind().table, kind().key, QStringLiteral("所属科目"),
                          code, parent))
            return refuse(QStringLiteral("所属科目不能是本科目或其下级科目,请重新输入"),
                          QStringLiteral("所属科目"), focus);
        // Compares names, not codes: a parent whose trimmed name equals the name the item had when
        // the edit began is refused. Parents below 0 are top level and skip this.
        if (parent >= 0 && parentName == m_nameWhenOpened)
            return refuse(QStringLiteral("所选科目不能相同,请重新输入"), QStringLiteral("所属科目"),
                          focus);
        question = QStringLiteral("是否修改会计科目!");
    }
    return m_messages.Ask(question, QStringLiteral("询问!")) == Messages::Answer::Yes;
}

// Asks for the proposal again, since another machine may have used it while the editor was open.
// If 100103 was proposed and the routine now gives 100104, the row takes 100104 and m_renumbered
// tells Save to report it. A code the operator typed is left alone.
void SubjectRules::numberRow(Dataset &row)
{
    m_renumbered = 0;
    if (state() != State::New || row.value(QStringLiteral("科目编号")).toLongLong() != m_proposed)
        return;
    const SubjectCode next = proposedCode(*m_dm.Connection1());
    // With no free code left the unique key refuses the proposed one.
    if (next.code != 0 && next.code != m_proposed) {
        row.setValue(QStringLiteral("科目编号"), next.code);
        m_renumbered = next.code;
    }
}

bool SubjectRules::Save(QString &focus)
{
    if (!RegisterRules::Save(focus))
        return false;
    if (m_renumbered != 0) {
        m_messages.Inform(
            QStringLiteral("科目编号%1已被占用,本科目已保存为%2").arg(m_proposed).arg(m_renumbered),
            QStringLiteral("操作提示!"));
        m_renumbered = 0;
    }
    // Drops the cached parents so that the next parents() call reads the saved item too.
    m_parents.close();
    return true;
}

bool SubjectRules::mayDelete(Dataset &row)
{
    if (isReadOnly())
        return false;
    if (row.asInt(QStringLiteral("删除")) == 0) {
        m_messages.Inform(QStringLiteral("本会计科目是系统数据,不能删除!"),
                          QStringLiteral("操作提示!"));
        return false;
    }
    return true;
}
