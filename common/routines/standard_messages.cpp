/*
 * Shows fixed Chinese texts through the caller's Messages object and builds record stepping, combo
 * filling and bill searching around them. The SearchBills overload that takes SQL wraps its query
 * in a callback and passes it to the other overload, which holds the checks and their messages.
 * FillCombo and the SQL search run their statements through the data module's RunSql.
 */
#include "common/routines/standard_messages.h"

#include "common/routines/data_module.h"
#include "core/data/dataset.h"

#include <QDir>

void MsgInProgress(Messages &messages)
{
    messages.ShowInfo(QStringLiteral("业务正在进行中,请先保存单据!"));
}

void MsgRecordUsed(Messages &messages)
{
    messages.ShowInfo(QStringLiteral("本条记录已产生数据,不能更改或删除!"));
}

void MsgAudited(Messages &messages)
{
    messages.ShowInfo(QStringLiteral("业务已审核,不能更改或删除,如要继续操作,请先执行反审核~!"));
}

void MsgPaid(Messages &messages)
{
    messages.ShowInfo(QStringLiteral("本单据已收或付款,不能更改或删除,请与上级联系!"));
}

void MsgSystemData(Messages &messages)
{
    messages.ShowInfo(QStringLiteral("系统数据,不能删除或修改！"));
}

void MsgDeleted(Messages &messages)
{
    messages.ShowInfo(QStringLiteral("数据删除成功！"));
}

void MsgUnsaved(Messages &messages)
{
    messages.ShowInfo(QStringLiteral("尚有数据未保存，请先保存数据！"));
}

void MsgFileSaved(Messages &messages, const QString &path)
{
    messages.ShowInfo(QStringLiteral("文件已保存到：%1").arg(QDir::toNativeSeparators(path)));
}

void MsgNoHelpSite(Messages &messages)
{
    messages.ShowInfo(QStringLiteral("帮助页面暂时无法打开：本软件还没有设置帮助网站。"
                                     "请联系为你安装软件的技术人员设置帮助网址。"));
}

bool ConfirmDeleteRecord(Messages &messages)
{
    return messages.ConfirmDelete(QStringLiteral("数据被删除后将不能恢复,你是否确实删除该记录!"));
}

bool IsEmptyData(Messages &messages, const Dataset &dataset)
{
    // A false answer does not prove that there are rows, because a closed dataset gives it too.
    if (!dataset.isOpen() || !dataset.isEmpty())
        return false;
    messages.ShowInfo(QStringLiteral("没有数据可以进行操作,请先输入数据!"));
    return true;
}

void NextRecord(Messages &messages, Dataset &dataset)
{
    if (dataset.eof())
        messages.ShowInfo(QStringLiteral("已经是最后一条记录~!"));
    else
        dataset.next();
}

void PriorRecord(Messages &messages, Dataset &dataset)
{
    if (dataset.bof())
        messages.ShowInfo(QStringLiteral("已经是最上一条记录~!"));
    else
        dataset.prior();
}

QStringList FillCombo(DataModule &dm, const QString &sql, const QString &field,
                      const SqlParams &params)
{
    // This runs on the data module's shared Query, so a caller still reading that dataset loses
    // its rows.
    dm.RunSql(dm.Query, sql, params);
    QStringList items;
    for (int row = 0; row < dm.Query.recordCount(); ++row)
        items << dm.Query.valueAt(row, field).toString();
    return items;
}

SearchOutcome SearchBills(Messages &messages, DataModule &dm, const QString &stateCaption,
                          const QString &searchText, Dataset &query, const QString &sql,
                          const SqlParams &params)
{
    // Capturing by reference works because the callback runs before this call returns. The count
    // is the number of rows loaded.
    return SearchBills(messages, stateCaption, searchText, query, [&] {
        dm.RunSql(query, sql, params);
        return query.recordCount();
    });
}

SearchOutcome SearchBills(Messages &messages, const QString &stateCaption,
                          const QString &searchText, Dataset &query,
                          const std::function<int()> &readMatches)
{
    // The caption is compared as exact text, so a window that words its button differently would
    // search in the middle of an edit.
    if (stateCaption == QStringLiteral("确定")) {
        messages.ShowInfo(QStringLiteral("单据在新增或修改状态下不能查询，查询操作取消~！"));
        return SearchOutcome::RefusedWhileEditing;
    }
    if (searchText.isEmpty()) {
        messages.ShowInfo(QStringLiteral("请先输入业务单号或选择查询数据~！"));
        return SearchOutcome::NeedsText;
    }
    const int found = readMatches();
    if (found == 0) {
        messages.ShowInfo(
            QStringLiteral("按查找条件没有查找到业务数据，请重新输入查找条件再次查询！"));
        return SearchOutcome::NotFound;
    }
    query.last();
    // The count comes from readMatches, not from the query: with 500 matches of which 200 were
    // loaded, the text says 500 while the query stands on its 200th row.
    messages.ShowInfo(QStringLiteral("共查询业务单据共：%1 单").arg(found));
    return SearchOutcome::Found;
}
