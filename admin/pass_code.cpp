/*
 * Proposes numeric pass codes and stores a chosen one for a single operator. Generate only returns
 * a candidate and touches no table. Confirm looks for a holder, asks the user and then writes, in
 * that order, and the remembered code changes only once the write has returned.
 */
#include "admin/pass_code.h"

#include "common/routines/data_module.h"

#include <QRandomGenerator>

namespace {
// The bound is exclusive, so the largest proposal is 1410065406, ten digits. Short numbers are not
// padded: a draw of 42 gives "42".
constexpr quint32 PassCodeLimit = 1410065407u;
} // namespace

QString RandomPassCode(QRandomGenerator &generator)
{
    return QString::number(generator.bounded(PassCodeLimit));
}

QString RandomPassCode()
{
    return RandomPassCode(*QRandomGenerator::global());
}

PassCode::PassCode(DataModule &dm, Messages &messages, int operatorId, QString operatorName,
                   QString currentCode)
    : m_dm(dm)
    , m_messages(messages)
    , m_operatorId(operatorId)
    , m_operatorName(std::move(operatorName))
    , m_currentCode(std::move(currentCode))
{
}

QString PassCode::Generate()
{
    return RandomPassCode();
}

bool PassCode::Confirm(const QString &code)
{
    // A null QString normally reaches SQL as NULL, which equals nothing, so the look-up below
    // could not match on it.
    const QString typed = code.isNull() ? QStringLiteral("") : code;
    if (!m_dm.OpenTempQuery(QStringLiteral("select 代码 from 操作员 where 代码=:code"),
                            {{"code", typed}})
             ->isEmpty()) {
        m_messages.ShowInfo(QStringLiteral("本操作代码已有操作员正在使用，请更换其它操作代码!"));
        return false;
    }
    // Both messages name the operator and the code, so the code handed out is the one stored.
    if (m_messages.AskYesNoIsNo(QStringLiteral("是否将操作员-%1 的操作通行代码修改为：%2 ？")
                                    .arg(m_operatorName, typed)))
        return false;
    m_dm.ExecInTransaction(QStringLiteral("update 操作员 set 代码=:code where 编号=:id"),
                           {{"code", typed}, {"id", m_operatorId}});
    // Reached only when the update has not thrown; after a failed write currentCode() still gives
    // the old code.
    m_currentCode = typed;
    m_messages.ShowInfo(
        QStringLiteral("成功修改操作员-%1 的通行代码为：%2 ，请将新的通行代码告诉操作员！")
            .arg(m_operatorName, typed));
    return true;
}
