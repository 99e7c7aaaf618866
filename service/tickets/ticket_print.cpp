/*
 * Turns a saved ticket and the lines of its parts sale into a print job. A ServiceBill reads both
 * into datasets, with the totals as calculated fields, and then picks the template and binds data
 * and variables from the Forms table. read() has to run before job(), and the bill has to outlive
 * the printing, because the job's sources point at its datasets.
 */
#include "service/tickets/ticket_print.h"

#include "common/report/report_source.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"

namespace {

const QString TicketData = QStringLiteral("维护资料");
const QString PartsData = QStringLiteral("维护配件");

// Flags are stored as numbers; anything other than 0 prints as 是.
QString YesNo(const Dataset &ticket, const char *flag)
{
    return ticket.asInt(QString::fromUtf8(flag)) != 0 ? QStringLiteral("是") : QStringLiteral("否");
}

// The combined case is tested first, otherwise a ticket with both flags would print as software
// only. With neither flag set the kind is unknown.
QString FaultKind(bool software, bool hardware)
{
    if (software && hardware)
        return QStringLiteral("软件故障+硬件故障");
    if (software)
        return QStringLiteral("软件故障");
    if (hardware)
        return QStringLiteral("硬件故障");
    return QStringLiteral("未知故障");
}

struct PrintForm {
    ServicePrint print;
    const char *caption;
    const char *templateName;
    bool bindsParts;
};

// The settlement sheet's template is 维护单据 with parts lines, 维护单据1 without.
const PrintForm Forms[] = {
    {ServicePrint::Dispatch, "客户报障派单", "报障派单", false},
    {ServicePrint::HandInReceipt, "客户送修回执", "报障回执", false},
    {ServicePrint::Settlement, "维护资料打印", "维护单据", true},
    {ServicePrint::Archive, "客服存档打印", "维护单据存档", true},
    {ServicePrint::BlankDispatch, "空白报障单", "报障派单-空白", false},
    {ServicePrint::RepairReceipt, "送修回执", "维护送修回执", true},
};

// A new ServicePrint value needs a row in Forms before it is used: running past the loop reaches
// Q_UNREACHABLE, which is undefined behaviour.
const PrintForm &FormOf(ServicePrint print)
{
    for (const PrintForm &form : Forms)
        if (form.print == print)
            return form;
    Q_UNREACHABLE();
}

} // namespace

QString ServicePrintCaption(ServicePrint print)
{
    return QString::fromUtf8(FormOf(print).caption);
}

// Reads the ticket's current row, so job() calls it only after the blank form has returned.
QList<QPair<QString, QVariant>> ServiceBillVariables(const Dataset &ticket, const Session &session)
{
    return {
        {QStringLiteral("公司名字"), session.CompanyName},
        {QStringLiteral("制单人员"), session.OperatorName},
        {QStringLiteral("客户类型"), ticket.asInt(QStringLiteral("公_私")) == 0
                                         ? QStringLiteral("私人")
                                         : QStringLiteral("企业单位")},
        {QStringLiteral("故障类型"), FaultKind(ticket.asInt(QStringLiteral("软件维护")) != 0,
                                               ticket.asInt(QStringLiteral("硬件维护")) != 0)},
        {QStringLiteral("本公司购买"), YesNo(ticket, "本店购买")},
        {QStringLiteral("保修期内"), YesNo(ticket, "保修期")},
        {QStringLiteral("上门服务"), YesNo(ticket, "上门")},
    };
}

ServiceBill::ServiceBill(DatabasePtr db)
    : m_ticket(db)
    , m_parts(db)
{
    // Worked out per row from the three charges: 50.00 for the visit, 80.00 for labour and 120.50
    // for parts give 250.50. The result is handed back as text, so the type set below is what
    // marks the field as money.
    m_ticket.addCalculatedField(QStringLiteral("应收款"), [](const Dataset &row) {
        return (row.asMoney(QStringLiteral("上门服务费")) +
                row.asMoney(QStringLiteral("人工收费")) + row.asMoney(QStringLiteral("配件收费")))
            .toSqlText();
    });
    m_ticket.setFieldType(QStringLiteral("应收款"), FieldType::money());
    // Quantity is read as Money so that the product is formed in the same type as the price: 2 at
    // 15.50 gives 31.00.
    m_parts.addCalculatedField(QStringLiteral("商品小计"), [](const Dataset &row) {
        return row.asMoney(QStringLiteral("数量"))
            .times(row.asMoney(QStringLiteral("商品价格")))
            .toSqlText();
    });
    m_parts.setFieldType(QStringLiteral("商品小计"), FieldType::money());
}

bool ServiceBill::read(ServicePrint print, const QString &reportNo)
{
    const bool blank = print == ServicePrint::BlankDispatch;
    // Closing before setSql() lets one bill be read again for another ticket.
    m_ticket.close();
    m_ticket.setSql(QStringLiteral("select * from Zorvik_维护资料 where 报障单号=:no"),
                    {{QStringLiteral("no"), blank ? QString() : reportNo}});
    m_ticket.open();
    // The ticket must be open by now, since its row supplies the sale number; without a row that
    // field is not touched. The left joins keep a line whose goods or unit record no longer
    // exists, just without its name.
    m_parts.close();
    // The parts sale's lines in entry order; 利润 is a column the layouts may show, left empty.
    m_parts.setSql(
        QStringLiteral("select l.*, g.品名, u.单位, '' as 利润 from Zorvik_销售明细 l "
                       "left join 商品资料 g on g.商品编号=l.商品编号 "
                       "left join 商品价格 u on u.编号=l.单位编号 "
                       "where l.单号=:sale order by l.自动编号"),
        {{QStringLiteral("sale"),
          m_ticket.isEmpty() ? QString() : m_ticket.asString(QStringLiteral("销售单号"))}});
    m_parts.open();
    // A blank form succeeds without a row; for the other prints, false means the ticket was not
    // found.
    return blank || !m_ticket.isEmpty();
}

PrintJob ServiceBill::job(ServicePrint print, const Session &session) const
{
    const PrintForm &form = FormOf(print);
    PrintJob job;
    job.templateName = QString::fromUtf8(form.templateName);
    // Only the settlement sheet switches template. The archive and repair receipt keep theirs and
    // bind the parts even when there are no lines.
    if (print == ServicePrint::Settlement && m_parts.isEmpty())
        job.templateName += QLatin1Char('1');
    job.data = {{TicketData, DatasetSource(&m_ticket)}};
    // The blank form: the ticket's columns without a row, and only the common variables.
    if (print == ServicePrint::BlankDispatch)
        return job;
    if (form.bindsParts)
        job.data.append({PartsData, DatasetSource(&m_parts)});
    job.variables = ServiceBillVariables(m_ticket, session);
    return job;
}

PrintOutcome PrintServiceBill(Report &report, const Session &session, DatabasePtr db,
                              Messages &messages, ServicePrint print, const QString &reportNo,
                              bool design)
{
    // Kept as a local until PrintDocument() returns, because the job refers to its datasets by
    // pointer.
    ServiceBill bill(std::move(db));
    if (!bill.read(print, reportNo)) {
        messages.ShowInfo(QStringLiteral("本单还没有保存，请先保存再打印!"));
        return PrintOutcome::NotPrinted;
    }
    PrintJob job = bill.job(print, session);
    job.design = design;
    return PrintDocument(
        report, session, [](int) { return true; }, job);
}
