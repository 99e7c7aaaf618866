#include "stock/stock_transfer.h"

#include "common/routines/session.h"
#include "core/data/dataset.h"

StockTransferRules::StockTransferRules(Session &session, DataModule &dm, Messages &messages,
                                       QObject *frameParent)
    : StockDocumentRules(session, dm, messages, StockTransferKind(), frameParent)
{
}

void StockTransferRules::newDefaults(Dataset &)
{
    // Both warehouses are the operator's choice: no default on either side.
}

std::optional<Refusal> StockTransferRules::validate(const Dataset &header, const Dataset &)
{
    if (missing(header, QStringLiteral("调出仓")))
        return Refusal{QStringLiteral("调出仓库不能为空,请重新输入!"), QStringLiteral("a1")};
    if (missing(header, QStringLiteral("调入仓")))
        return Refusal{QStringLiteral("调入仓库不能为空,请重新输入!"), QStringLiteral("a2")};
    // Two branches' warehouses may share a name: the same warehouse is the same 仓库编号.
    if (header.asInt(QStringLiteral("调出仓")) == header.asInt(QStringLiteral("调入仓")))
        return Refusal{QStringLiteral("调出调入仓库不能相同,请重新选择!"), QStringLiteral("a2")};
    if (missing(header, QStringLiteral("经手人")))
        return Refusal{QStringLiteral("经手人不能为空,请重新输入!"), QStringLiteral("a3")};
    if (header.value(QStringLiteral("日期")).isNull())
        return Refusal{QStringLiteral("请输入调拨日期！"), QStringLiteral("d1")};
    return std::nullopt;
}

QStringList StockTransferRules::listScope()
{
    // An operator who may see every branch has no branch filter: every transfer.
    if (m_session.BranchWhereFilter.trimmed().isEmpty())
        return {};
    // Into a warehouse of the branch, or made by it. The fragments carry only the branch
    // number the login read.
    return {QStringLiteral("调入仓 in (select 仓库编号 from 仓库资料 %1)")
                .arg(m_session.BranchWhereFilter),
            QStringLiteral("shopid=%1").arg(m_session.CurrentBranchIdText.toInt())};
}

QList<QPair<QString, QVariant>> StockTransferRules::printVariables(const Dataset &header)
{
    return {{QStringLiteral("调出仓库"), warehouseName(header.asInt(QStringLiteral("调出仓")))},
            {QStringLiteral("调入仓库"), warehouseName(header.asInt(QStringLiteral("调入仓")))},
            {QStringLiteral("调拨单号"), header.asString(QStringLiteral("单号"))},
            {QStringLiteral("调拨日期"), header.value(QStringLiteral("日期")).toDate()},
            {QStringLiteral("经手人"), employeeName(header.asInt(QStringLiteral("经手人")))},
            {QStringLiteral("备注"), header.asString(QStringLiteral("备注"))},
            {QStringLiteral("总金额"), m_frame->totals().amount.rounded(2).toString(2)},
            {QStringLiteral("操作员"), m_session.OperatorName},
            {QStringLiteral("制单人员"), header.asString(QStringLiteral("开单人"))}};
}
