/*
 * Deletes and saves the catalogue entries that payroll entries refer to: penalty and bonus items,
 * and piece-work operations. Deletion checks for use, asks the user, then locks the row and checks
 * again inside a transaction before deleting. Saving validates the row, asks, and goes through
 * postWithLog. Each change is committed together with its log entry. The public delete and save
 * methods return false for a refusal, a "no" and an error alike, having shown a message where
 * there is something to tell.
 */
#include "payroll/items/catalogue_rules.h"

#include "common/routines/numbering.h"
#include "common/routines/standard_messages.h"
#include "core/data/transaction.h"

namespace {

// This penalty item is refused by its number, even when its 删除 column would allow deletion.
constexpr int SystemPenaltyItem = 3;

} // namespace

CatalogueRules::CatalogueRules(const Session &session, Database &db, Messages &messages)
    : m_session(session)
    , m_db(db)
    , m_messages(messages)
{
}

// Table and column names become part of the SQL text, so pass only fixed names from the code; the
// key is bound as a parameter. One matching row is enough for true.
bool CatalogueRules::inUse(const QString &table, const QString &column, int key)
{
    return m_db
        .scalar(QStringLiteral("select 编号 from %1 where %2=:key").arg(table, column),
                {{"key", key}})
        .isValid();
}

// Call it inside an open transaction, since a row lock lasts only until the transaction ends.
// False means that the row no longer exists.
bool CatalogueRules::lockRow(const QString &table, int key)
{
    return m_db
        .scalar(QStringLiteral("select 编号 from %1 where 编号=:key%2")
                    .arg(table, m_db.dialect().forUpdate()),
                {{"key", key}})
        .isValid();
}

bool CatalogueRules::DeleteItem(bool penalty, int item)
{
    const QString entries = penalty ? QStringLiteral("计罚数据表") : QStringLiteral("计奖数据表");
    try {
        QSqlQuery row = m_db.exec(
            QStringLiteral("select 项目, 删除 from 工资项目表 where 编号=:key"), {{"key", item}});
        if (!m_db.next(row))
            return false;
        const QString name = row.value(0).toString();
        // 删除 holding 0 marks an item that must stay. A null reads as 0 too and is refused the same
        // way.
        if (row.value(1).toInt() == 0) {
            MsgSystemData(m_messages);
            return false;
        }
        if (inUse(entries, QStringLiteral("项目"), item)) {
            MsgRecordUsed(m_messages);
            return false;
        }
        if (penalty && item == SystemPenaltyItem) {
            MsgSystemData(m_messages);
            return false;
        }
        // True means the user said no. The question comes before the transaction opens, so no lock
        // is held while the dialog waits.
        if (m_messages.AskYesNoIsNo(QStringLiteral("是否确定删除-") + name +
                                    QStringLiteral(" 项目?")))
            return false;
        Transaction transaction(m_db);
        // An entry saved meanwhile holds the row until it commits; then it is seen here.
        if (!lockRow(QStringLiteral("工资项目表"), item))
            return false;
        if (inUse(entries, QStringLiteral("项目"), item)) {
            MsgRecordUsed(m_messages);
            return false;
        }
        m_db.exec(QStringLiteral("delete from 工资项目表 where 编号=:key"), {{"key", item}});
        // Logged before the commit, so the deletion and its log entry are stored together or not
        // at all.
        LogOperation(m_db, m_session,
                     penalty ? QStringLiteral("删除扣罚工资项目")
                             : QStringLiteral("删除奖励工资项目"));
        transaction.commit();
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return false;
    }
    return true;
}

// Follows the same steps as DeleteItem, but operations have no system entries to protect. An
// operation counts as used when 工序 in 计件数据表 holds its number.
bool CatalogueRules::DeleteOperation(int operation)
{
    const QString entries = QStringLiteral("计件数据表");
    try {
        const QVariant name = m_db.scalar(
            QStringLiteral("select 工序名称 from 工序价格 where 编号=:key"), {{"key", operation}});
        if (!name.isValid())
            return false;
        if (inUse(entries, QStringLiteral("工序"), operation)) {
            MsgRecordUsed(m_messages);
            return false;
        }
        if (m_messages.AskYesNoIsNo(QStringLiteral("是否确定删除-") + name.toString() +
                                    QStringLiteral(" 项目?")))
            return false;
        Transaction transaction(m_db);
        if (!lockRow(QStringLiteral("工序价格"), operation))
            return false;
        // The first check may be out of date by now, because the user could take any length of
        // time to answer.
        if (inUse(entries, QStringLiteral("工序"), operation)) {
            MsgRecordUsed(m_messages);
            return false;
        }
        m_db.exec(QStringLiteral("delete from 工序价格 where 编号=:key"), {{"key", operation}});
        LogOperation(m_db, m_session, QStringLiteral("删除计件工序项目"));
        transaction.commit();
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return false;
    }
    return true;
}

// Returns the first objection in the order name, department, price, and sets `focus` to the box
// concerned. An empty result means the values are accepted, and `focus` is then left as it was.
QString CatalogueRules::OperationRefusal(const QString &name, int department, const QString &price,
                                         QString &focus)
{
    const std::optional<Money> amount = Money::parse(price.trimmed());
    if (name.trimmed().isEmpty()) {
        focus = QStringLiteral("e5");
        return QStringLiteral("请输入计件数据项目名称！");
    }
    if (department == 0) {
        focus = QStringLiteral("e6");
        return QStringLiteral("请输入所属工种！");
    }
    // A price of 0 is accepted; `-1` and text that is not an amount are refused.
    if (!amount || *amount < Money()) {
        focus = QStringLiteral("e7");
        return QStringLiteral("请输入工序金额！");
    }
    return {};
}

// `row` must belong to the same connection as m_db, or the transaction would not cover its post.
// An exception from the log or the post skips the commit and is shown to the user.
bool CatalogueRules::postWithLog(Dataset &row, const QString &log)
{
    try {
        Transaction transaction(m_db);
        LogOperation(m_db, m_session, log);
        row.post();
        transaction.commit();
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return false;
    }
    return true;
}

bool CatalogueRules::SaveItem(bool penalty, Dataset &row, QString &focus)
{
    const QString word = penalty ? QStringLiteral("扣罚") : QStringLiteral("奖金");
    // Penalty and bonus boxes differ by this letter: a missing category focuses `e1` for a penalty
    // and `r1` for a bonus.
    const QString prefix = penalty ? QStringLiteral("e") : QStringLiteral("r");
    const QString name = row.asString(QStringLiteral("项目"));
    QString refusal;
    if (row.asInt(QStringLiteral("类别")) == 0) {
        refusal = QStringLiteral("请选择%1类别！").arg(word);
        focus = prefix + u'1';
    } else if (name.trimmed().isEmpty()) {
        refusal = QStringLiteral("请输入%1项目！").arg(word);
        focus = prefix + u'2';
    } else if (row.asMoney(QStringLiteral("金额")) < Money()) {
        refusal = QStringLiteral("请输入%1金额！").arg(word);
        focus = prefix + u'3';
    }
    if (!refusal.isEmpty()) {
        m_messages.ShowInfo(refusal);
        return false;
    }
    const bool adding = row.state() == Dataset::State::Insert;
    if (m_messages.AskYesNoIsNo(
            (adding ? QStringLiteral("是否确定新增-") : QStringLiteral("是否确定修改-")) + name +
            QStringLiteral(" 项目?")))
        return false;
    // 0 files the item as a penalty, 1 as a bonus. It is set after the question, so a "no" leaves
    // the column untouched.
    row.setValue(QStringLiteral("奖罚"), penalty ? 0 : 1);
    return postWithLog(row, penalty ? QStringLiteral("更新扣罚工资项目")
                                    : QStringLiteral("更新奖励工资项目"));
}

// With `ask` false the row is saved without a question, but the checks still apply.
bool CatalogueRules::SaveOperation(Dataset &row, QString &focus, bool ask)
{
    const QString name = row.asString(QStringLiteral("工序名称"));
    const QString refusal = OperationRefusal(name, row.asInt(QStringLiteral("工种代码")),
                                             row.asString(QStringLiteral("计件价格")), focus);
    if (!refusal.isEmpty()) {
        m_messages.ShowInfo(refusal);
        return false;
    }
    if (ask && m_messages.AskYesNoIsNo(QStringLiteral("是否确定输入-") + name +
                                       QStringLiteral(" 计件工序吗?")))
        return false;
    return postWithLog(row, QStringLiteral("更新计件工序项目"));
}
