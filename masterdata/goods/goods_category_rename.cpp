/*
 * Lists the distinct goods categories and renames one with a single update over 商品资料, then reloads
 * the list so that it shows the result.
 */
#include "masterdata/goods/goods_category_rename.h"

#include "common/routines/data_module.h"
#include "common/routines/numbering.h"
#include "core/data/transaction.h"

GoodsCategoryRename::GoodsCategoryRename(Session &session, DataModule &dm, Messages &messages)
    : categories(dm.Connection1())
    , m_session(session)
    , m_dm(dm)
    , m_messages(messages)
{
}

void GoodsCategoryRename::Open()
{
    m_dm.RunSql(categories, QStringLiteral("select distinct 类别 from 商品资料 order by 类别"));
}

bool GoodsCategoryRename::Rename(const QString &oldName, const QString &newName)
{
    if (newName.isEmpty()) {
        m_messages.ShowInfo(QStringLiteral("请输入要修改后的名称~!"));
        return false;
    }
    // AskYesNoIsNo is true when the operator declines, so a true answer ends the rename with
    // nothing written.
    if (m_messages.AskYesNoIsNo(QStringLiteral("是否修改商品类别!")))
        return false;
    if (oldName == newName) {
        m_messages.ShowInfo(QStringLiteral("修改资料不能相同!"));
        return false;
    }
    Database &db = *m_dm.Connection1();
    // The log entry and the update commit together; Open reads the list again only after that.
    Transaction transaction(db);
    LogOperation(db, m_session, QStringLiteral("修改商品类别"));
    db.exec(QStringLiteral("update 商品资料 set 类别=:a where 类别=:b"),
            {{"a", newName}, {"b", oldName}});
    transaction.commit();
    Open();
    m_messages.ShowInfo(QStringLiteral("商品类别修改成功!"));
    return true;
}
