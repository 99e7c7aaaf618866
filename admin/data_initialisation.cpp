/*
 * Opens the books once: after two confirmations it sets the system state and empties the master
 * data the user did not choose to keep, all in one transaction. KeepChoices holds the ticks and
 * their dependencies, and Initialise turns them into a table of steps that it runs in order. The
 * state in 基本资料 guards the whole: Initialise runs only while it is 0, and Reopen puts it back to
 * 0.
 */
#include "admin/data_initialisation.h"

#include "admin/relied_on_rows.h"
#include "common/routines/data_module.h"
#include "common/routines/numbering.h"
#include "core/data/transaction.h"
#include "schema/system_initialisation.h"

#include <utility>
#include <vector>

// Initialise never reads `none`; it takes effect only through the six flags cleared here.
// Unticking clears `none` alone and does not bring the earlier choices back.
void KeepChoices::clickNone(bool ticked)
{
    none = ticked;
    if (ticked)
        goods = customers = suppliers = employees = branches = contacts = false;
}

// `box` selects the flag to set. With employees ticked, unticking branches sets it to false and
// the next step puts it back to true, so the caller must redraw the boxes afterwards.
void KeepChoices::clickKeep(bool KeepChoices::*box, bool ticked)
{
    this->*box = ticked;
    if (employees)
        branches = true;
    none = false;
}

DataInitialisation::DataInitialisation(Session &session, DataModule &dm, Messages &messages)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
{
}

// Any value but 0 counts as opened, including the -1 that Initialise sets.
bool DataInitialisation::done()
{
    return m_dm.Connection1()->scalar(QStringLiteral("select 系统初始 from 基本资料")).toInt() != 0;
}

QString DataInitialisation::stateText()
{
    return done() ? QStringLiteral("系统已经初此化") : QStringLiteral("系统可执行初此化");
}

bool DataInitialisation::Initialise(const KeepChoices &keep)
{
    if (done()) {
        m_messages.ShowInfo(
            QStringLiteral("已建账，如需重新初始或删除数据，请先由系统管理员恢复初始化设置~!"));
        return false;
    }
    const QString caption = QStringLiteral("警告!");
    if (m_messages.Ask(QStringLiteral("确实要进行期初建账删除数据吗?"), caption) ==
            Messages::Answer::No ||
        m_messages.Ask(QStringLiteral("确定后除保留选项外的所有数据将会删除，请再次确认?"),
                       caption) == Messages::Answer::No)
        return false;

    // Each box not ticked empties its tables, in this order (table, rows deleted; empty: all).
    // Rows the program relies on stay (DeleteRowsNotReliedOn).
    const struct {
        // A kept step is skipped whole, its statements as well as its deletes.
        bool kept;
        std::vector<std::pair<QString, QString>> deletes;
        QStringList statements;
    } steps[] = {
        {keep.goods, {{QStringLiteral("商品价格"), {}}, {QStringLiteral("商品资料"), {}}}, {}},
        {keep.customers, {{QStringLiteral("Zorvik_客户资料"), {}}}, {}},
        {keep.suppliers, {{QStringLiteral("供货商资料"), {}}}, {}},
        {keep.employees, {{QStringLiteral("雇员资料"), {}}}, {}},
        {keep.contacts, {{QStringLiteral("联系记录"), {}}}, {}},
        {keep.branches,
         {{QStringLiteral("工作职务"), QStringLiteral("删除<>0")},
          {QStringLiteral("部门资料"), QStringLiteral("删除<>0")}},
         // What a deleted branch held moves to the head office, so nobody is left in a
         // branch that no longer exists.
         {QStringLiteral("update 操作员 set shopid=1 where shopid not in (1,2)"),
          QStringLiteral("update 财_账户 set shopid=1 where shopid not in (1,2)"),
          QStringLiteral("update 仓库资料 set shopid=1 where shopid not in (1,2)"),
          QStringLiteral("delete from 企业状况 where shopid not in (1,2)"),
          QStringLiteral("delete from 企业体系 where autoid not in (1,2)")}},
    };
    // The condition for the branches that will still exist afterwards: with branches kept it holds
    // for every row, otherwise just for the system's own.
    const QString branchesStaying = keep.branches ? QStringLiteral("1=1") : SystemBranchesCondition;
    Database &db = *m_dm.Connection1();
    Transaction transaction(db);
    // The state changes inside the same transaction as the deletes, so if a later step throws,
    // commit is not reached for either.
    SetSystemInitial(db, -1);
    for (const auto &step : steps) {
        if (step.kept)
            continue;
        for (const auto &[table, condition] : step.deletes)
            DeleteRowsNotReliedOn(db, table, condition, m_session, branchesStaying);
        // The statements run in their listed order, after the step's deletes: an operator of
        // branch 5 gets shopid 1 before row 5 leaves 企业体系.
        for (const QString &statement : step.statements)
            db.exec(statement);
    }
    LogOperation(db, m_session, QStringLiteral("期初建账初始化"));
    transaction.commit();
    m_messages.ShowInfo(
        QStringLiteral("期初建账完成，祝你生意兴隆，一本万利!---系统自动关闭，请重新登陆!"));
    return true;
}

// Once this has committed, done() gives false and Initialise passes its first check again.
void DataInitialisation::Reopen()
{
    Database &db = *m_dm.Connection1();
    Transaction transaction(db);
    SetSystemInitial(db, 0);
    transaction.commit();
    m_messages.ShowInfo(QStringLiteral("初始化设置恢复成功，可以重新执行数据初始删除数据!"));
}
