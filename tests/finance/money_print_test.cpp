/*
 * Checks that the print jobs of the money windows, the two statistics and the cash journal fit
 * their default layouts. One document of each sort is saved first, then each window's rules are
 * opened and asked for their job. The job's template name leads to the layout, whose variables and
 * fields are compared with what the job supplies. In the end the template names are counted, so a
 * missing or shared layout name shows.
 */
#include "common/report/report_source.h"
#include "common/report/report_template.h"
#include "finance/journal/cash_journal_rules.h"
#include "finance/loans/loan_window_rules.h"
#include "finance/loans/loans.h"
#include "finance/money/credit_window_rules.h"
#include "finance/money/customer_credit.h"
#include "finance/money/income_expense.h"
#include "finance/money/income_expense_window_rules.h"
#include "finance/money/prepayment_window_rules.h"
#include "finance/money/prepayments.h"
#include "finance/money/transfer_window_rules.h"
#include "finance/money/transfers.h"
#include "tests/finance/money_documents_fixture.h"

#include <QRegularExpression>

namespace {

// Variables every print sets.
const QStringList CommonVariables = {"机器号",   "操作员",   "公司名称", "单据电话",
                                     "单据地址", "打印日期", "页码",     "总页数"};

// A window's rules with their print job in reach.
template <class Rules> struct Printing : Rules {
    using Rules::printJob;
    using Rules::Rules;
};

// Holds the comparison of one print job with its layout. It uses ASSERT macros, which need a void
// function and leave only that function, so the test goes on to the next job.
class MoneyPrintTest : public MoneyDocumentsFixture {
protected:
    // The job's own layout names only variables the print sets and fields its data items hold.
    void expectLayoutFits(const PrintJob &job)
    {
        SCOPED_TRACE(job.templateName.toStdString());
        // The layout is a Qt resource named after the job's template. Without it there is nothing
        // to compare, so the check stops here.
        const std::optional<ReportTemplate> layout =
            LoadTemplateFile(QStringLiteral(":/report/layouts/%1.apt").arg(job.templateName));
        ASSERT_TRUE(layout);
        QStringList known = CommonVariables;
        for (const auto &[name, value] : job.variables)
            known << name;
        // Holds plain pointers into the job's data, valid as long as the job itself, which
        // outlives this call.
        QHash<QString, const ReportSource *> sources;
        for (const ReportData::Item &item : job.data)
            sources.insert(item.name, item.source.get());
        // Matches references of the form ${name} and captures the name between the braces.
        static const QRegularExpression reference(QStringLiteral("\\$\\{([^}]+)\\}"));
        int fields = 0;
        for (const ReportBand &band : layout->bands)
            for (const ReportItem &item : band.items) {
                for (const auto &match : reference.globalMatch(item.text))
                    EXPECT_TRUE(known.contains(match.captured(1)))
                        << match.captured(1).toStdString();
                // References are checked in the text of each item, but only field items read from
                // a data source.
                if (item.kind != ItemKind::Field)
                    continue;
                ++fields;
                // An item's own dataset goes before the one of its band.
                const QString dataName = item.dataset.isEmpty() ? band.dataset : item.dataset;
                ASSERT_TRUE(sources.contains(dataName)) << dataName.toStdString();
                EXPECT_TRUE(sources.value(dataName)->fieldNames().contains(item.field))
                    << dataName.toStdString() << "." << item.field.toStdString();
                // A source without rows would leave the fit untested, so the saved documents have
                // to reach it.
                EXPECT_GT(sources.value(dataName)->rowCount(), 0) << dataName.toStdString();
            }
        // A layout may go without fields only when the job brings no data.
        EXPECT_TRUE(fields > 0 || job.data.isEmpty());
    }
};

// Every print of the money windows has a default layout that fits what the print binds.
TEST_P(MoneyPrintTest, EachMoneyPrintHasADefaultLayoutThatFitsItsData)
{
    // The windows below list stored documents, and their prints need one to show.
    SavePrepayment(*business, session, prepayment("100"));
    SaveTransfer(*business, session, transfer());
    SaveIncomeExpense(*business, session, expense(false));
    SaveIncomeExpense(*business, session, expense(true));
    SaveCredit(*business, session, credit());
    SaveLoan(*business, session, loan(true));
    SaveLoan(*business, session, loan(false));

    QStringList printed;
    const auto check = [&](const PrintJob &job) {
        printed << job.templateName;
        expectLayoutFits(job);
    };
    // Opens a window's rules, makes sure a document is listed, and checks its print. Taking auto
    // lets one lambda serve the different rule classes.
    const auto document = [&](auto &rules) {
        rules.Open();
        ASSERT_FALSE(rules.list().isEmpty());
        check(rules.printJob());
    };
    Printing<PrepaymentWindowRules> prepayments(session, *dm, messages);
    document(prepayments);
    Printing<TransferWindowRules> transfers(session, *dm, messages);
    document(transfers);
    // Both directions run, since each has to name a layout of its own.
    for (const bool income : {false, true}) {
        Printing<IncomeExpenseWindowRules> incomeExpense(session, *dm, messages, income);
        document(incomeExpense);
    }
    Printing<CreditWindowRules> credits(session, *dm, messages);
    document(credits);
    for (const bool lent : {true, false}) {
        Printing<LoanWindowRules> loans(session, *dm, messages, lent);
        document(loans);
    }
    CreditStatistics creditList(session, *dm);
    creditList.Search(CreditStatistics::State::All, QString());
    check(creditList.printJob());
    LoanStatistics loanList(session, *dm, messages);
    ASSERT_TRUE(loanList.Search(LoanState::Open, QString()));
    check(loanList.printJob());
    CashJournalRules journal(session, *dm, messages);
    journal.ShowEveryOpenRow();
    for (const auto report : {CashJournalRules::Report::Common, CashJournalRules::Report::Closing,
                              CashJournalRules::Report::Count})
        check(journal.printJob(report, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // Seven document prints, two statistics and three journal reports make 12. The set below must
    // be just as large, or two prints share a template name.
    EXPECT_EQ(printed.size(), 12);
    EXPECT_EQ(QSet<QString>(printed.begin(), printed.end()).size(), 12)
        << printed.join('|').toStdString();
}

// Runs the print check once per engine.
INSTANTIATE_TEST_SUITE_P(Engines, MoneyPrintTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
