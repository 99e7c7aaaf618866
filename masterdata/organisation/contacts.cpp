/*
 * Supplies what sets the contact register apart from the shared register rules: a description of
 * its table, messages and searches, the defaults of a new row and the list of categories in use.
 * ContactKind is evaluated while the rules are being constructed and its result goes straight to
 * the base class.
 */
#include "masterdata/organisation/contacts.h"

#include "common/routines/data_module.h"
#include "common/routines/standard_messages.h"

namespace {

RegisterKind ContactKind(const Session &session)
{
    RegisterKind kind;
    kind.table = QStringLiteral("联系记录");
    kind.usage = UsageKind::Contact;
    kind.pictureKind = QStringLiteral("联系");
    kind.required = {{QStringLiteral("类别"), QStringLiteral("类别不能为空,请重新输入")},
                     {QStringLiteral("公司"), QStringLiteral("公司名称不能为空,请重新输入")},
                     {QStringLiteral("名字"), QStringLiteral("姓名不能为空,请重新输入")},
                     {QStringLiteral("地区"), QStringLiteral("所属地区不能为空,请重新输入")}};
    kind.logNew = QStringLiteral("新增联系记录");
    kind.logModify = QStringLiteral("修改联系记录");
    kind.logDelete = QStringLiteral("删除联系记录");
    kind.busyName = QStringLiteral("联系管理");
    kind.systemRows = true;
    kind.shareFilter = session.BranchAndFilter;
    // Shared by all four searches, so each asks for the same order: 类别 first, then 公司.
    const QString order = QStringLiteral("类别,公司");
    kind.searches = {{{QStringLiteral("类别")}, {}, true, order},
                     {{QStringLiteral("地址"), QStringLiteral("地区")}, {}, true, order},
                     {{QStringLiteral("公司"), QStringLiteral("名字")}, {}, true, order},
                     {{QStringLiteral("电话"), QStringLiteral("简介")}, {}, true, order}};
    kind.lookups = {&DataModule::Q_Phone};
    kind.prints = {
        {QStringLiteral("导出EXCEL表格"), 0, {}, {}, {}, QStringLiteral("常用电话联系人记录")}};
    return kind;
}

} // namespace

ContactRules::ContactRules(Session &session, DataModule &dm, Messages &messages)
    : RegisterRules(session, dm, messages, ContactKind(session))
{
}

void ContactRules::fillDefaults(Dataset &row)
{
    // The base defaults go in first, so the values set below win where both touch the same field.
    RegisterRules::fillDefaults(row);
    row.setValue(QStringLiteral("性别"), QStringLiteral("男"));
    row.setValue(QStringLiteral("婚否"), QStringLiteral("未婚"));
    // A row the program adds is never system data.
    row.setValue(QStringLiteral("删除"), 1);
}

QStringList ContactRules::Categories()
{
    // The list comes from the stored rows, so a category is offered only while some contact the
    // filter lets through uses it. The filter takes the place of a whole where clause: it must
    // bring the word "where" itself or be empty.
    return FillCombo(m_dm,
                     QStringLiteral("select distinct 类别 from 联系记录 %1 order by 类别")
                         .arg(m_session.BranchWhereFilter),
                     QStringLiteral("类别"));
}
