/*
 * Checks what a stored ticket puts on paper, with the tests run on each engine that testEngines()
 * gives. A ticket is stored through StoreTicket and read into a ServiceBill by its report number,
 * and the PrintJob the bill builds is compared by template name, datasets and variables. One test
 * goes on to PrintServiceBill, with an output object that collects the laid out texts instead of
 * printing them. Company name and branch details come from the session, so they have to be set
 * before a job is built or printed.
 */
#include "common/report/report.h"
#include "common/report/report_source.h"
#include "common/report/report_template.h"
#include "service/tickets/ticket_print.h"
#include "service/tickets/ticket_store.h"
#include "tests/service/tickets/ticket_fixture.h"

#include <QRegularExpression>

// The layouts the program brings are resources of the report library.
static const bool kLayoutsLoaded = [] {
    // Resources in a static library may be left unregistered unless something refers to them,
    // which this macro does. It declares a function of the global namespace, so the lambda has to
    // stay outside the anonymous namespace below. As a static initializer it runs before main, and
    // so before the first test.
    Q_INIT_RESOURCE(report_files);
    return true;
}();

namespace {

// Variables SetPrintVars gives every print.
const QStringList CommonVariables = {"机器号",   "操作员",   "公司名称", "单据电话",
                                     "单据地址", "打印日期", "页码",     "总页数"};

// Keeps the texts of the pages a print lays out.
class PageTexts : public ReportOutput {
public:
    // Returning true reports a successful print, on which the caller's PrintOutcome::Printed
    // rests.
    bool print(Report &report, bool) override
    {
        for (const QList<PlacedElement> &page : report.layout().pages)
            for (const PlacedElement &element : page)
                if (element.kind == PlacedElement::Text)
                    texts << element.text;
        return true;
    }
    void preview(Report &) override {}
    void design(Report &) override {}

    // Filled in page order and never cleared, so a test needs a new object for each print it looks
    // at.
    QStringList texts;
};

class TicketPrintTest : public TicketFixture {
protected:
    void SetUp() override
    {
        TicketFixture::SetUp();
        // The 公司名字 variable is expected to carry this name.
        session.CompanyName = QStringLiteral("甲电脑");
    }

    // Returns the number from the store's result, not the one in the ticket passed in, because
    // StoreTicket may assign another. The result is the key bill.read needs.
    QString store(const Ticket &ticket)
    {
        return StoreTicket(*business, session, TicketEntryMode::Receive, ticket).reportNo;
    }

    // A parts sale of two lines named by the ticket.
    void addParts(const QString &reportNo)
    {
        // The sale lines refer to goods 5 and price row 9, which give them their name and unit.
        // The lines come to 2 × 150.5 = 301 and 1 × 10 = 10.
        for (const char *sql :
             {"insert into 商品资料(商品编号,品名) values (5,'内存条')",
              "insert into 商品价格(编号,商品编号,单位) values (9,5,'条')",
              "insert into Zorvik_销售明细(单号,商品编号,单位编号,数量,商品价格,进价) values "
              "('A1',5,9,2,150.5,100),('A1',5,9,1,10,8)"})
            business->exec(QString::fromUtf8(sql));
        // The sale number on the ticket is what ties the lines to it. With it set, Settlement is
        // expected to use 维护单据 instead of 维护单据1.
        business->exec(QStringLiteral("update Zorvik_维护资料 set 销售单号='A1' where 报障单号=:n"),
                       {{"n", reportNo}});
    }

    // Keyed by name, so a comparison ignores the order of the job's variables; a repeated name
    // would keep its last value only.
    static QMap<QString, QString> variables(const PrintJob &job)
    {
        QMap<QString, QString> names;
        for (const auto &[name, value] : job.variables)
            names.insert(name, value.toString());
        return names;
    }
};

TEST_P(TicketPrintTest, VariablesFollowTheTicketsTicks)
{
    // One yesNo text serves boughtHere, warranty and onSite, so a row must give these three the
    // same value.
    struct Case {
        bool company, software, hardware, boughtHere, warranty, onSite;
        const char *customerKind, *faultKind, *yesNo;
    };
    // The rows cover the four combinations of the two fault ticks: both are joined with a plus
    // sign, one stands alone, and none gives 未知故障.
    for (const Case &c :
         {Case{false, true, true, true, true, true, "私人", "软件故障+硬件故障", "是"},
          Case{true, true, false, false, false, false, "企业单位", "软件故障", "否"},
          Case{false, false, true, false, false, false, "私人", "硬件故障", "否"},
          Case{false, false, false, false, false, false, "私人", "未知故障", "否"}}) {
        // Removes the ticket of the round before, so each round stores into an empty ticket table.
        business->exec(QStringLiteral("delete from Zorvik_维护资料"));
        Ticket ticket = received();
        ticket.company = c.company;
        ticket.softwareFault = c.software;
        ticket.hardwareFault = c.hardware;
        ticket.boughtHere = c.boughtHere;
        ticket.underWarranty = c.warranty;
        ticket.onSite = c.onSite;
        ServiceBill bill(business);
        ASSERT_TRUE(bill.read(ServicePrint::Dispatch, store(ticket)));
        const QMap<QString, QString> shown = variables(bill.job(ServicePrint::Dispatch, session));
        const QString yesNo = QString::fromUtf8(c.yesNo);
        // The whole map is compared, so a missing or an additional variable fails just as a wrong
        // value does.
        EXPECT_EQ(shown, (QMap<QString, QString>{{"公司名字", "甲电脑"},
                                                 {"制单人员", "系统管理员"},
                                                 {"客户类型", QString::fromUtf8(c.customerKind)},
                                                 {"故障类型", QString::fromUtf8(c.faultKind)},
                                                 {"本公司购买", yesNo},
                                                 {"保修期内", yesNo},
                                                 {"上门服务", yesNo}}))
            << c.faultKind;
    }
}

// Each print's template, data items and variables, and its program layout reads nothing the
// print does not bind: every field of a bound dataset, every ${variable} set.
TEST_P(TicketPrintTest, EachPrintBindsWhatItsLayoutReads)
{
    const QString reportNo = store(received());
    // parts says that the row needs the sale lines in the database first; ownVariables says
    // whether the job brings variables of its own.
    struct Case {
        ServicePrint print;
        bool parts;
        const char *templateName;
        QStringList dataNames;
        bool ownVariables;
    };
    const QStringList ticketOnly = {"维护资料"};
    const QStringList withParts = {"维护资料", "维护配件"};
    // The order matters. addParts changes the one ticket all rows share and is not undone, so the
    // Settlement row expecting 维护单据1 must come before the first row with parts.
    const QList<Case> cases = {
        {ServicePrint::Dispatch, false, "报障派单", ticketOnly, true},
        {ServicePrint::HandInReceipt, false, "报障回执", ticketOnly, true},
        {ServicePrint::Settlement, false, "维护单据1", withParts, true},
        {ServicePrint::Settlement, true, "维护单据", withParts, true},
        {ServicePrint::Archive, true, "维护单据存档", withParts, true},
        {ServicePrint::RepairReceipt, true, "维护送修回执", withParts, true},
        {ServicePrint::BlankDispatch, false, "报障派单-空白", ticketOnly, false},
    };
    bool partsAdded = false;
    for (const Case &c : cases) {
        // Runs once only: a second call would insert the same goods and sale lines again, and the
        // two rows expected below would no longer hold.
        if (c.parts && !partsAdded)
            addParts(reportNo), partsAdded = true;
        ServiceBill bill(business);
        ASSERT_TRUE(bill.read(c.print, reportNo));
        const PrintJob job = bill.job(c.print, session);
        SCOPED_TRACE(c.templateName);
        EXPECT_EQ(job.templateName, QString::fromUtf8(c.templateName));
        QStringList names;
        // Holds plain pointers to sources kept by the job's items, so it must not be used after
        // job is gone.
        QHash<QString, const ReportSource *> sources;
        for (const ReportData::Item &item : job.data) {
            names << item.name;
            sources.insert(item.name, item.source.get());
        }
        EXPECT_EQ(names, c.dataNames);
        // The blank form prints the ticket's columns without a row.
        EXPECT_EQ(sources.value("维护资料")->rowCount(),
                  c.print == ServicePrint::BlankDispatch ? 0 : 1);
        if (c.parts) {
            const ReportSource *parts = sources.value("维护配件");
            ASSERT_EQ(parts->rowCount(), 2);
            const QStringList fields = parts->fieldNames();
            EXPECT_EQ(parts->value(0, fields.indexOf("品名")).toString(), "内存条");
            EXPECT_EQ(parts->value(0, fields.indexOf("单位")).toString(), "条");
            // 2 × 150.5 = 301.00, and Money counts 10000 units to one, hence 3010000.
            EXPECT_EQ(Money::fromSql(parts->value(0, fields.indexOf("商品小计"))),
                      Money::fromUnits(3010000));
            // The line was stored with a purchase price, but the print's data must give its profit
            // as an empty text.
            EXPECT_EQ(parts->value(0, fields.indexOf("利润")).toString(), QString());
        }
        EXPECT_EQ(job.variables.isEmpty(), !c.ownVariables);

        // The template name doubles as the file name of the program's layout.
        const std::optional<ReportTemplate> layout =
            LoadTemplateFile(QStringLiteral(":/report/layouts/%1.apt").arg(job.templateName));
        ASSERT_TRUE(layout);
        QStringList known = CommonVariables;
        for (const auto &[name, value] : bill.job(ServicePrint::Dispatch, session).variables)
            known << name;
        // Captures the name between the braces, so ${页码} yields 页码. A text without a reference
        // gives no match and passes.
        static const QRegularExpression reference(QStringLiteral("\\$\\{([^}]+)\\}"));
        for (const ReportBand &band : layout->bands)
            for (const ReportItem &item : band.items) {
                for (const auto &match : reference.globalMatch(item.text))
                    EXPECT_TRUE(known.contains(match.captured(1)))
                        << match.captured(1).toStdString();
                if (item.kind != ItemKind::Field)
                    continue;
                // An item that names no dataset reads from the one of its band.
                const QString dataName = item.dataset.isEmpty() ? band.dataset : item.dataset;
                // Asserted, not just expected: for an unknown name the lookup in the next
                // statement would give a null pointer and dereference it.
                ASSERT_TRUE(sources.contains(dataName)) << dataName.toStdString();
                EXPECT_TRUE(sources.value(dataName)->fieldNames().contains(item.field))
                    << item.field.toStdString();
            }
    }
}

// The settlement sheet's last line names the operator and the day, then the branch's
// telephone and address when it has them ("-" stands for none).
TEST_P(TicketPrintTest, TheSettlementSheetsLastLineShowsTheBranchOnlyWhenItHasOne)
{
    const QString reportNo = store(received());
    session.ReportFolder = QStringLiteral(":/report/layouts/");
    const struct {
        const char *phone, *address, *line;
    } cases[] = {
        {"-", "-", "制单人员：系统管理员    打印日期：2024-6-11"},
        {"020-1", "路1号", "制单人员：系统管理员    打印日期：2024-6-11    020-1  路1号"},
    };
    for (const auto &c : cases) {
        session.BranchPhone = QString::fromUtf8(c.phone);
        session.BranchAddress = QString::fromUtf8(c.address);
        // Declared before the report that is given its address, so it is destroyed after it. A new
        // one for each case keeps out the texts of the case before.
        PageTexts pages;
        Report report(messages, &pages);
        ASSERT_EQ(PrintServiceBill(report, session, business, messages, ServicePrint::Settlement,
                                   reportNo, false),
                  PrintOutcome::Printed);
        QStringList last;
        for (const QString &text : pages.texts)
            if (text.startsWith(QStringLiteral("制单人员：")))
                last << text.trimmed();
        // The list has one entry, so the line must occur exactly once over all pages. Inner
        // spacing counts in the comparison; only the ends were trimmed.
        EXPECT_EQ(last, QStringList{QString::fromUtf8(c.line)}) << c.phone;
    }
}

TEST_P(TicketPrintTest, ATicketNotStoredYetHasNothingToPrint)
{
    ServiceBill bill(business);
    // No ticket was stored in this test, so read finds no row for the number and must say so by
    // returning false.
    EXPECT_FALSE(bill.read(ServicePrint::Settlement, QStringLiteral("B01202406119999")));
}

INSTANTIATE_TEST_SUITE_P(Engines, TicketPrintTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
