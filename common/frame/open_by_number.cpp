/*
 * Finds the window that owns a document number by the number's length and prefix and loads the
 * document there. BillTargetOf looks the prefix up in a fixed table; OpenBillByNumber then checks
 * that the number may open and that the window is not editing. Loading goes one of three ways: the
 * receipts window by mode, a window that loads the number itself, or a select into the raised
 * window's header dataset.
 */
#include "common/frame/open_by_number.h"

#include "common/routines/data_module.h"
#include "common/routines/standard_messages.h"
#include "core/data/sql_name.h"

namespace {

// Filled by position, so the order of the members matters; rows that leave out the last two get
// mode 0 and no stored check.
struct Row {
    const char *prefix;
    const char *windowClass;
    const char *table;
    const char *column;
    int receiptsMode = 0;
    bool onlyWhenStored = false;
};

// Loan settlements (财_借贷结算表.结算单号) are numbered "V" like assembling; they have no
// window that opens by number, so a "V" number opens only when it is an assembling's.
const QList<Row> &targets()
{
    // Built on the first call and kept, which lets the function return a reference. The receipts
    // rows name no table, so they must never reach a select.
    static const QList<Row> rows = {
        {"K", "TPur_DJfrm", "进货订单主表", "订单号"},
        {"J", "TIn_profrm", "进货主表", "进货单号"},
        {"L", "Tinprobackfrm", "进货退货主表", "单号"},
        {"D", "TSell_Djfrm", "销售订单主表", "订单号"},
        {"X", "TSell_frm", "销售主表", "销售单号"},
        {"T", "TSellbackfrm", "销售退货主表", "单号"},
        {"G", "TWareGLfrm", "仓库盘点主表", "盘点单号"},
        {"JC", "TInWarefrm", "仓库进仓主表", "进仓单号"},
        {"H", "TPurTrunfrm", "仓库调拨主表", "单号"},
        {"E", "TLoanprofrm", "仓库领料主表", "单号"},
        {"Y", "Tcktlfrm", "仓库退料主表", "单号"},
        {"M", "TWarebmlyfrm", "产品报损溢主表", "单号"},
        {"Q", "TSellPF_frm", "产品拆分主表", "单号"},
        {"V", "TYsellpffrm", "产品组装主表", "单号", 0, true},
        {"S", "Tkfskfrm", "", "", 4},
        {"F", "Tkfskfrm", "", "", 5},
        {"4", "TKfgzfrm", "财_客户挂账", "单号"},
        {"W", "TZServicefrm", "Zorvik_维护资料", "维护单号"},
        {"6", "Tgcgllsfrm", "生产管理主表", "生产单号"},
    };
    return rows;
}

} // namespace

std::optional<BillTarget> BillTargetOf(const QString &number, const QString &editionName)
{
    QString prefix;
    if (number.size() == 15)
        prefix = number.left(1).trimmed();
    else if (number.size() == 12)
        prefix = number.left(2).trimmed();
    else
        return std::nullopt;
    // The whole prefix is compared, case included. Fifteen characters starting with "J" give
    // TIn_profrm, twelve starting with "JC" give TInWarefrm, and twelve starting with "J" and a
    // space are trimmed to "J".
    for (const Row &row : targets()) {
        if (prefix != QString::fromUtf8(row.prefix))
            continue;
        BillTarget target{prefix,
                          QString::fromUtf8(row.windowClass),
                          QString::fromUtf8(row.table),
                          QString::fromUtf8(row.column),
                          row.receiptsMode,
                          row.onlyWhenStored};
        // This edition changes only the window; the header table and number column stay those of
        // the "X" row.
        if (prefix == u"X" && editionName == QStringLiteral("工厂企业管理"))
            target.windowClass = QStringLiteral("TSellQY_frm");
        return target;
    }
    return std::nullopt;
}

namespace {

// Whether the header table holds the number.
bool stored(DataModule &dm, const BillTarget &target, const QString &number)
{
    const QString &column = SqlName(target.numberColumn);
    return dm.Connection1()
        ->scalar(QStringLiteral("select %1 from %2 where %1=:n")
                     .arg(column, SqlName(target.headerTable)),
                 {{"n", number}})
        .isValid();
}

} // namespace

void OpenBillByNumber(DataModule &dm, Messages &messages, DocumentWindows &windows,
                      const QString &editionName, const QString &number)
{
    const std::optional<BillTarget> target = BillTargetOf(number, editionName);
    // Only flagged kinds cost a query here. Other numbers go on unchecked, and one that is not
    // stored finds no row in the select below.
    if (!target || (target->onlyWhenStored && !stored(dm, *target, number)))
        return;
    // Every window, the service window too: loading another document would drop the input.
    if (windows.editState(target->windowClass) != EditState::Browse) {
        MsgInProgress(messages);
        return;
    }
    // This must come before the select, since receipts targets have empty table and column names.
    if (target->receiptsMode != 0) {
        windows.showReceipts(target->receiptsMode, number);
        return;
    }
    // The window is raised first because openNumber reaches only an open window. Null also means
    // that no window came up; the answer of openNumber is ignored, so nothing loads then.
    Dataset *header = windows.raise(target->windowClass);
    // A window without a header of its own loads the number itself.
    if (!header)
        windows.openNumber(target->windowClass, number);
    else
        dm.RunSql(*header,
                  QStringLiteral("select * from %1 where %2=:n")
                      .arg(SqlName(target->headerTable), SqlName(target->numberColumn)),
                  {{"n", number}});
}
