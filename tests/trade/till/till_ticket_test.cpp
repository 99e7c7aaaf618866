/*
 * Writes the ticket of a stored member sale to PDF in both formats, using the templates that
 * InstallTillTickets() puts into a temporary folder, to show that they load, stay narrower than 80
 * and accept the job's data and variables.
 */
#include "tests/trade/till/till_fixture.h"

#include "common/report/report.h"
#include "trade/till/till_window.h"

#include <QTemporaryDir>

namespace {

class TillTicketTest : public TillCollectionTest {};

TEST_P(TillTicketTest, TheTicketOfAStoredSalePrintsOnNarrowPaper)
{
    fillBasket(true);
    const QString number = till->number();
    ASSERT_EQ(till->CollectCash(Money::fromInt(50)), TillSale::Outcome::Stored);
    QTemporaryDir folder;
    // QOLN_KEEP_TEST_FILES keeps the PDF for a look.
    folder.setAutoRemove(qEnvironmentVariableIsEmpty("QOLN_KEEP_TEST_FILES"));
    InstallTillTickets(folder.path());
    for (TicketFormat format : {TicketFormat::Format1, TicketFormat::Format2}) {
        // The till has already moved on to its next sale, so the ticket is asked for by the stored
        // number. Tendering 50 for 2 x 10.00 gives the 30 of change.
        const PrintJob job =
            till->TicketJob(number, format, Money::fromInt(50), Money::fromInt(30));
        Report report(messages);
        ASSERT_TRUE(report.load(folder.path(), job.templateName));
        EXPECT_LT(report.layoutTemplate().page.customSize.width(), 80);
        for (const ReportData::Item &item : job.data)
            report.setData(item.name, item.source);
        SetPrintVars(report, session);
        for (const auto &[name, value] : job.variables)
            report.setVariable(name, value);
        QString error;
        EXPECT_TRUE(report.writePdf(folder.filePath(job.templateName + ".pdf"), {}, &error))
            << error.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, TillTicketTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
