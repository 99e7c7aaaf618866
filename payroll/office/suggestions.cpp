/*
 * Writes each suggestion as one row stamped with the session's date, operator and branch, and
 * reads the rows back into m_list, which the list window shows.
 */
#include "payroll/office/suggestions.h"

SuggestionRules::SuggestionRules(Session &session, DataModule &dm, Messages &messages)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_list(dm.Connection1())
{
}

bool SuggestionRules::Post(const QString &text)
{
    // Blanks and line breaks alone count as empty, but an accepted text is stored as typed,
    // untrimmed.
    if (text.trimmed().isEmpty()) {
        m_messages.ShowInfo(QStringLiteral("请输入你的建议或意见，谢谢!"));
        return false;
    }
    m_dm.ExecInTransaction(
        QStringLiteral("insert into Zorvik_建议表(日期,发表人,内容,shopid) values (:a,:b,:c,:d)"),
        {{QStringLiteral("a"), m_session.CurrentDate},
         {QStringLiteral("b"), m_session.OperatorName},
         {QStringLiteral("c"), text},
         {QStringLiteral("d"), m_session.CurrentBranchId}});
    m_messages.ShowInfo(
        QStringLiteral("非常感谢你对本公司提出宝贵的建议和意见,有您的支持，我们会发展得更好!"));
    return true;
}

void SuggestionRules::OpenList()
{
    // With the flag at 1 the where clause and its :branch parameter both drop out; the two
    // conditions below must stay in step, or SQL and parameters no longer match.
    const bool all = m_session.AllBranchesFlag == 1;
    m_dm.RunSql(m_list,
                QStringLiteral("select * from Zorvik_建议表%1 order by 日期 desc, 编号 desc "
                               "limit 500")
                    .arg(all ? QString() : QStringLiteral(" where shopid=:branch")),
                all ? SqlParams{}
                    : SqlParams{{QStringLiteral("branch"), m_session.CurrentBranchId}});
}
