/*
 * Holds the rules of the customer register and of the customer types. CustomerKind describes the
 * table to the shared register rules, and CustomerRules adds a default payment and the check that
 * a card number has one holder. CustomerTypeRules works directly on the data module's Q_Custype,
 * where New prepares a row, Save posts it and Delete removes it. A check that fails tells the
 * operator itself before it returns false, so callers add no message.
 */
#include "masterdata/organisation/customers.h"

#include "common/routines/data_module.h"
#include "common/routines/standard_messages.h"
#include "core/data/transaction.h"

namespace {

RegisterKind CustomerKind(const Session &session)
{
    RegisterKind kind;
    kind.table = QStringLiteral("Zorvik_客户资料");
    kind.usage = UsageKind::Customer;
    kind.pictureKind = QStringLiteral("客户");
    kind.required = {{QStringLiteral("联系人"), QStringLiteral("联系人不能为空,请重新输入")},
                     {QStringLiteral("名称"), QStringLiteral("客户名称不能为空,请重新输入")},
                     {QStringLiteral("地区"), QStringLiteral("所属地区不能为空,请重新输入")},
                     {QStringLiteral("地址"), QStringLiteral("地址不能为空,请重新输入")}};
    kind.logNew = QStringLiteral("新增客户资料");
    kind.logModify = QStringLiteral("修改客户资料");
    kind.logDelete = QStringLiteral("删除客户资料");
    kind.busyName = QStringLiteral("顾客管理");
    kind.pinyinInitials = true;
    kind.shareFilter = session.CustomerShareFilter;
    const QString order = QStringLiteral("类别,公私");
    // The two searches stand in the order of the window's captions c1 and c2.
    kind.searches = {
        {{QStringLiteral("拼音助记"), QStringLiteral("名称"), QStringLiteral("联系人")},
         {QStringLiteral("卡号")},
         true,
         order},
        {{QStringLiteral("地区"), QStringLiteral("地址"), QStringLiteral("电话")},
         {},
         true,
         order}};
    kind.lookups = {&DataModule::Q_Customer, &DataModule::Q_MCustomer};
    kind.prints = {
        {QStringLiteral("打印客户明细记录"), 235, QStringLiteral("客户明细报表"),
         QStringLiteral("客户明细记录"), QStringLiteral("标题"),
         QStringLiteral("客户资料明细报表")},
        {QStringLiteral("导出EXCEL表格"), 235, {}, {}, {}, QStringLiteral("往来客商资料")}};
    // A keystroke reads one page of customers, however many match; the customer pick lists
    // search the same way.
    const RegisterTextSearch search = CustomerTextSearch();
    kind.searchOrder = search.order;
    kind.searchIndex = search.searchIndex;
    kind.shortGrams = search.shortGrams;
    return kind;
}

} // namespace

CustomerRules::CustomerRules(Session &session, DataModule &dm, Messages &messages)
    : RegisterRules(session, dm, messages, CustomerKind(session))
{
}

void CustomerRules::fillDefaults(Dataset &row)
{
    RegisterRules::fillDefaults(row);
    row.setValue(QStringLiteral("付款"), QStringLiteral("现金"));
}

bool CustomerRules::checkRow(Dataset &row, QString &focus)
{
    // The till and the member windows find a member by card number: two holders would get
    // each other's points and prepaid debits.
    const qlonglong card = row.value(QStringLiteral("卡号")).toLongLong();
    // An empty card number also converts to 0, which stands for no card and may be held by many
    // customers.
    if (card == 0)
        return true;
    // Leaving out the row's own 编号 lets a customer be saved again with an unchanged card: customer
    // 12 with card 5001 finds no one, while customer 13 with the same card finds 12. An invalid
    // result means that no other holder exists.
    const QVariant other = m_dm.Connection1()->scalar(
        QStringLiteral(
            "select 编号 from Zorvik_客户资料 where 卡号=:card and 卡号<>0 and 编号<>:id limit 1"),
        {{QStringLiteral("card"), card},
         {QStringLiteral("id"), row.value(QStringLiteral("编号")).toLongLong()}});
    if (!other.isValid())
        return true;
    m_messages.Inform(QStringLiteral("会员卡号已属于其他客户,请重新输入"),
                      QStringLiteral("操作提示!"));
    focus = QStringLiteral("卡号");
    return false;
}

CustomerTypeRules::CustomerTypeRules(Session &session, DataModule &dm, Messages &messages)
    : ListRules(session, dm, messages, dm.Q_Custype)
{
    // Changes are written to 公共数据表, with 编号 telling which row they belong to.
    list().setUpdateTable(QStringLiteral("公共数据表"), {QStringLiteral("编号")});
    m_dm.EnsureOpen(list());
}

// Static, so the check can run before a rules object exists and opens the dataset.
bool CustomerTypeRules::MayOpen(const Session &session, Messages &messages)
{
    if (session.CurrentOperatorId == 1000)
        return true;
    messages.ShowInfo(QStringLiteral("设置客户类别须是系统管理员,操作取消!"));
    return false;
}

void CustomerTypeRules::New()
{
    // Proposes the next free place at the end: a highest number of 7 gives 8, and with no types
    // yet coalesce turns null into 0, giving 1. The query comes before append(), so one that
    // throws leaves no half-begun row.
    const int order = m_dm.Connection1()
                          ->scalar(QStringLiteral(
                              "select coalesce(max(排列编号),0)+1 from 公共数据表 where 类别=14"))
                          .toInt();
    append();
    // 公共数据表 holds other kinds of rows too; this value makes the row a customer type and lets the
    // query above count it next time.
    list().setValue(QStringLiteral("类别"), 14);
    list().setValue(QStringLiteral("排列编号"), order);
}

bool CustomerTypeRules::Save()
{
    // Spaces alone count as empty. On false nothing is posted, so the operator can complete the
    // row and save again.
    if (list().value(QStringLiteral("排列编号")).toString().trimmed().isEmpty()) {
        m_messages.ShowInfo(QStringLiteral("请输入排列编号!"));
        return false;
    }
    post();
    return true;
}

bool CustomerTypeRules::Delete()
{
    if (IsEmptyData(m_messages, list()))
        return false;
    // Use is checked before the question, so the operator isn't asked to confirm a deletion that
    // would be refused anyway.
    if (FindUsage(*m_dm.Connection1(), UsageKind::CustomerType,
                  list().value(QStringLiteral("编号")))) {
        MsgRecordUsed(m_messages);
        return false;
    }
    if (!ConfirmDeleteRecord(m_messages))
        return false;
    list().remove();
    return true;
}
