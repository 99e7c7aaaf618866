/*
 * Sets up the daily notes as a register: DailyNoteKind describes the table, required fields,
 * searches and print to RegisterRules, and the class adds what is particular to notes. Opening the
 * list and a successful search both end in applyDoneFilter, so the choice kept in m_done carries
 * over to the new rows. While a note is in entry, PickListFor fills m_customers and TakeCustomer
 * then copies the current customer into the note, so they are called in that order.
 */
#include "payroll/office/daily_notes.h"

#include "core/data/db_error.h"

namespace {

RegisterKind DailyNoteKind(const Session &session)
{
    RegisterKind kind;
    kind.table = QStringLiteral("日常记录");
    kind.key = QStringLiteral("自动编号");
    kind.usage = UsageKind::None;
    kind.required = {{QStringLiteral("类别"), QStringLiteral("登记类别不能为空,请重新输入!")},
                     {QStringLiteral("标题"), QStringLiteral("标题数据不能为空,请重新输入!")}};
    kind.busyName = QStringLiteral("日常事务");
    // Begins with "and" because OpenNotes appends it to a where clause: for branch 3 the query
    // ends in 完成=0 and shopid=3. With AllBranchesFlag 1 it is empty and the branch is not tested.
    kind.shareFilter = session.AllBranchesFlag == 1
                           ? QString()
                           : QStringLiteral(" and shopid=%1").arg(session.CurrentBranchId);
    const auto columns = [](std::initializer_list<QString> names) {
        return RegisterSearch{names, {}, true, {}};
    };
    kind.searches = {
        columns({QStringLiteral("标题"), QStringLiteral("事务"), QStringLiteral("备注")}),
        columns({QStringLiteral("标题")}), columns({QStringLiteral("联系")}),
        columns({QStringLiteral("事务")})};
    // The mode's columns contain the text: answered from the notes' trigram index and short
    // grams (the gram's kind is the mode), walked in 自动编号 order a page at a time.
    kind.searchOrder = {QStringLiteral("自动编号")};
    kind.searchIndex = QStringLiteral("日常搜索");
    kind.shortGrams = {QStringLiteral("日常短词"),
                       {QStringLiteral("序编号")},
                       QStringLiteral("日常记录"),
                       QStringLiteral("自动编号"),
                       QStringLiteral("种")};
    // True for every row, so this condition leaves no note out.
    kind.enabledCondition = QStringLiteral("1=1");
    kind.prints = {{QStringLiteral("打印"), 0, QStringLiteral("日常事务表"),
                    QStringLiteral("日常备忘"), QStringLiteral("单据标题"),
                    QStringLiteral("日常事务表")}};
    return kind;
}

} // namespace

// checkRow compares with the last entry, 日常, by its text, so the two have to change together.
const QStringList DailyNoteRules::Categories = {
    QStringLiteral("信息"), QStringLiteral("订货"), QStringLiteral("送货"), QStringLiteral("询价"),
    QStringLiteral("安排"), QStringLiteral("工作"), QStringLiteral("活动"), QStringLiteral("商务"),
    QStringLiteral("备忘"), QStringLiteral("其它"), QStringLiteral("日常")};

DailyNoteRules::DailyNoteRules(Session &session, DataModule &dm, Messages &messages)
    : RegisterRules(session, dm, messages, DailyNoteKind(session))
    , m_customers(dm.Connection1())
{
}

void DailyNoteRules::OpenNotes()
{
    m_dm.OpenPagedList(list(),
                       QStringLiteral("select * from 日常记录 where 完成=0") + kind().shareFilter,
                       {}, {QStringLiteral("自动编号")}, {QStringLiteral("自动编号")});
    applyDoneFilter();
}

bool DailyNoteRules::SearchNotes(int mode, const QString &text)
{
    if (!Search(mode, text, true))
        return false;
    applyDoneFilter();
    return true;
}

void DailyNoteRules::SetDoneFilter(DoneFilter filter)
{
    m_done = filter;
    applyDoneFilter();
}

void DailyNoteRules::applyDoneFilter()
{
    Dataset &notes = list();
    if (m_done == DoneFilter::All) {
        notes.setFiltered(false);
        return;
    }
    notes.setFilter(m_done == DoneFilter::Open ? QStringLiteral("完成=0")
                                               : QStringLiteral("完成<>0"));
    notes.setFiltered(true);
}

void DailyNoteRules::fillDefaults(Dataset &row)
{
    row.setValue(QStringLiteral("日期"), m_session.CurrentDate);
    row.setValue(QStringLiteral("经手人"), m_session.CurrentOperatorId);
    row.setValue(QStringLiteral("完成"), 0);
    // shareFilter compares this column, so the note appears in the list of the branch that entered
    // it.
    row.setValue(QStringLiteral("shopid"), m_session.CurrentBranchId);
}

// Date and operator are stamped anew, replacing those set when the note was created. shopid is
// left alone, so the note stays with its branch.
void DailyNoteRules::startModify(Dataset &row)
{
    row.edit();
    row.setValue(QStringLiteral("日期"), m_session.CurrentDate);
    row.setValue(QStringLiteral("经手人"), m_session.CurrentOperatorId);
}

// Changes the row and never refuses it: a 日常 note with 完成 0 gets 完成 1, while a 订货 note keeps its
// value.
bool DailyNoteRules::checkRow(Dataset &row, QString &)
{
    if (row.asString(QStringLiteral("类别")) == QStringLiteral("日常"))
        row.setValue(QStringLiteral("完成"), 1);
    return true;
}

bool DailyNoteRules::SaveNote(QString &focus)
{
    try {
        return Save(focus);
    } catch (const DbError &error) {
        // The note was deleted (or changed) by another operator: nothing is saved in its place.
        m_messages.ShowError(error);
        // The entry is dropped before the list is closed and opened again, so no pending change is
        // carried into the fresh read.
        Cancel();
        list().close();
        list().open();
        return false;
    }
}

bool DailyNoteRules::DeleteNote()
{
    if (!list().isOpen() || list().isEmpty())
        return false;
    return Delete();
}

bool DailyNoteRules::PickListFor(const QString &text)
{
    // A note has to be in entry because TakeCustomer writes into it. Blank text opens no list, and
    // false means there is nothing to choose from.
    if (!isEditing() || text.trimmed().isEmpty())
        return false;
    m_dm.OpenCustomerList(m_customers, text);
    return !m_customers.isEmpty();
}

void DailyNoteRules::TakeCustomer()
{
    if (!isEditing() || !m_customers.isOpen() || m_customers.isEmpty())
        return;
    list().setValue(QStringLiteral("标题"), m_customers.asString(QStringLiteral("名称")));
    // 电话 123 and 地址 A give 123/A; the slash is there even when either one is empty. Text already
    // in 标题 and 联系 is replaced.
    list().setValue(QStringLiteral("联系"), m_customers.asString(QStringLiteral("电话")) +
                                                QStringLiteral("/") +
                                                m_customers.asString(QStringLiteral("地址")));
}
