/*
 * Turns the settlement document on display into a print job, or into a message and no job when
 * there is nothing to print. The header comes from shown() and the rows from m_lines, so while
 * composing it is the unsaved draft that gets printed. The header's codes are looked up as names
 * in the database, and the kind of settlement picks the template and the labels under which the
 * values are handed over. Nothing is written to the database and the rules' state stays as it was.
 */
#include "finance/settlement/settlement_window_rules.h"

#include "common/report/report_source.h"
#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"

// The printed voucher of the document shown: its lines and the names its codes stand for.
std::optional<PrintJob> SettlementWindowRules::PrintJobOf(bool design)
{
    // Points at the draft or into m_headers, so neither may be replaced while the job is being
    // built.
    const Header *header = shown();
    if (!header || m_lines.isEmpty()) {
        m_messages.ShowInfo(QStringLiteral("没有数据可以打印，操作取消!"));
        return std::nullopt;
    }
    struct Voucher {
        const char *templateName, *title, *data;
        const char *names[7]; // party, handler, method, account, remark, number, date
    };
    // Indexed by the numeric value of the settlement kind: the rows must keep the order of that
    // enum, and a new kind needs its own row here.
    static const Voucher vouchers[] = {
        {"收款明细表",
         "客户应收款明细",
         "收款明细",
         {"借款单位", "收款员", "收款方式", "收款去向", "备注", "收款单号", "收款日期"}},
        {"付款明细表",
         "供货商应付款明细",
         "付款明细",
         {"付款单位", "付款员", "付款方式", "付款来源", "备注", "付款单号", "付款日期"}},
        {"供货商退货收款表",
         "供货商退货收款凭证",
         "收款明细",
         {"借款单位", "收款员", "收款方式", "收款去向", "备注", "收款单号", "收款日期"}},
        {"客户退货付款表",
         "客户退货付款凭证",
         "付款明细",
         {"退款单位", "退款员", "退款方式", "退款去向", "备注", "退款单号", "退款日期"}},
    };
    const Voucher &voucher = vouchers[int(m_kind.kind)];
    Database &db = *m_dm.Connection1();
    // A code whose row is gone gives an empty name, and the voucher still prints.
    const QString handler = db.scalar(QStringLiteral("select 操作员 from 操作员 where 编号=:a"),
                                      {{"a", header->handler}})
                                .toString();
    const QString method = db.scalar(QStringLiteral("select 类别名字 from 公共数据表 where "
                                                    "类别=7 and 排列编号=:a"),
                                     {{"a", header->method}})
                               .toString();
    const QString account =
        db.scalar(QStringLiteral("select 账户名称 from 财_账户 where 账户编号=:a"),
                  {{"a", header->account}})
            .toString();
    // Same order as Voucher::names, since the two are paired by index: values[5], the number, goes
    // out as 收款单号 in the first row and as 退款单号 in the last.
    const QString values[7] = {header->partyName,
                               handler,
                               method,
                               account,
                               header->remark,
                               header->number,
                               header->date.toString(QStringLiteral("yyyy-MM-dd"))};
    PrintJob job;
    job.right = m_kind.printRight;
    job.templateName = QString::fromUtf8(voucher.templateName);
    job.design = design;
    QList<QVariantList> rows;
    // The seven cells follow the column names and field types given to the TableSource below; a
    // column added or moved must change in all three lists. While composing, lines with a zero
    // amount are included too.
    for (const Line &line : m_lines)
        rows.append({line.document, line.date, line.remark, line.full.toSqlText(),
                     line.settled.toSqlText(), line.due().toSqlText(), line.amount.toSqlText()});
    job.data = {{QString::fromUtf8(voucher.data),
                 std::make_shared<TableSource>(
                     QStringList{QStringLiteral("单据号"), QStringLiteral("业务日期"),
                                 QStringLiteral("备注"), QStringLiteral("总金额"),
                                 QStringLiteral("结算金额"), QStringLiteral("未收金额"),
                                 QStringLiteral("本次款项")},
                     rows,
                     QList<FieldType>{{FieldType::Kind::Text},
                                      {FieldType::Kind::Date},
                                      {FieldType::Kind::Text},
                                      FieldType::money(),
                                      FieldType::money(),
                                      FieldType::money(),
                                      FieldType::money()})}};
    // The company name and the title are joined without a separator.
    job.variables = {
        {QStringLiteral("单据标题"), m_session.CompanyName + QString::fromUtf8(voucher.title)}};
    for (int i = 0; i < 7; ++i)
        job.variables.append({QString::fromUtf8(voucher.names[i]), values[i]});
    return job;
}
