#include "common/routines/numbering.h"
#include "core/data/transaction.h"
#include "schema/line_day_summary.h"
#include "schema/posting_service.h"
#include "schema/sales_posting.h"
#include "schema/sales_return_posting.h"
#include "schema/schema_builder.h"
#include "schema/till_posting.h"
#include "tests/support/rendezvous.h"
#include "tests/support/test_databases.h"
#include "tests/support/test_documents.h"

#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <thread>

namespace {

struct SoldLine {
    int goods;
    int unit; // 0 or the goods' box, 100 + goods
    Money quantity;
    Money price;
};

// Sales bills, till sales and sales returns saved, rewritten and deleted as their windows do:
// header and lines by plain statements, the postings in the same transaction; a rewrite takes
// the lines off before it changes the header's discount, amounts and customer.
class TradeDocuments {
public:
    explicit TradeDocuments(Database &db)
        : m_db(db)
        , m_postings(db)
    {
    }

    void save(const PostingKind &kind, const QString &number, const QDateTime &moment, int branch,
              const QList<SoldLine> &lines, Money discount = Money(), int customer = 0)
    {
        Transaction transaction(m_db);
        const QString day = kind.lineDaySummaries.front().dayColumn;
        m_db.exec(
            QStringLiteral("insert into %1(%2,%3,输入日期,%4,shopid) values (:n,:d,:day,1,:b)")
                .arg(kind.headerTable, kind.numberColumn, day, kind.warehouseColumn),
            {{"n", number},
             {"d", tillSale(kind) ? QVariant(moment) : QVariant(moment.date())},
             {"day", moment.date()},
             {"b", branch}});
        writeAmounts(kind, number, lines, discount, customer);
        insertLines(kind, number, lines);
        m_postings.post(kind, number, 1000);
        transaction.commit();
    }
    void rewrite(const PostingKind &kind, const QString &number, const QList<SoldLine> &lines,
                 Money discount, int customer = 0)
    {
        Transaction transaction(m_db);
        m_postings.removeLines(kind, number);
        writeAmounts(kind, number, lines, discount, customer);
        insertLines(kind, number, lines);
        m_postings.post(kind, number, 1000);
        transaction.commit();
    }
    void remove(const PostingKind &kind, const QString &number)
    {
        Transaction transaction(m_db);
        m_postings.removeDocument(kind, number);
        m_db.exec(
            QStringLiteral("delete from %1 where %2=:n").arg(kind.headerTable, kind.numberColumn),
            {{"n", number}});
        transaction.commit();
    }

private:
    static bool tillSale(const PostingKind &kind) { return kind.headerTable == u"销售pos主表"; }
    // Sales bills and till sales have a discount; returns none.
    static bool discounted(const PostingKind &kind) { return kind.headerTable != u"销售退货主表"; }

    // The header's discount and its amounts: the sales bill's and till sale's amount due (the
    // lines' amount less the discount), the sales bill's total, tax, cost and customer.
    void writeAmounts(const PostingKind &kind, const QString &number, const QList<SoldLine> &lines,
                      Money discount, int customer)
    {
        if (!discounted(kind))
            return;
        Money amount, cost;
        for (const SoldLine &line : lines) {
            amount += line.quantity.times(line.price).rounded(2);
            cost += line.quantity.times(line.price.dividedBy(Money::fromInt(2))).rounded(2);
        }
        m_db.exec(QStringLiteral("update %1 set 折扣比例=:k,实收金额=:a%2 where %3=:n")
                      .arg(kind.headerTable,
                           tillSale(kind) ? QString()
                                          : QStringLiteral(",销售成本=:c,销售总额=:t,折扣金额=:k,"
                                                           "应交税金=:x,客户编号=:u"),
                           kind.numberColumn),
                  {{"k", discount.toSqlText()},
                   {"a", (amount - discount).toSqlText()},
                   {"c", cost.toSqlText()},
                   {"t", amount.toSqlText()},
                   {"x", cost.dividedBy(Money::fromInt(7)).rounded(4).toSqlText()},
                   {"u", customer},
                   {"n", number}});
    }

    void insertLines(const PostingKind &kind, const QString &number, const QList<SoldLine> &lines)
    {
        const bool till = tillSale(kind);
        for (const SoldLine &line : lines)
            m_db.exec(
                QStringLiteral("insert into %1(单号,商品编号,单位编号,数量,商品价格,进价%2) values "
                               "(:n,:g,:u,:q,:p,:c%3)")
                    .arg(kind.lineTable, till ? QStringLiteral(",销售金额,进货金额") : QString(),
                         till ? QStringLiteral(",:a,:ca") : QString()),
                {{"n", number},
                 {"g", line.goods},
                 {"u", line.unit},
                 {"q", line.quantity.toSqlText()},
                 {"p", line.price.toSqlText()},
                 {"c", line.price.dividedBy(Money::fromInt(2)).toSqlText()},
                 {"a", line.quantity.times(line.price).rounded(2).toSqlText()},
                 {"ca", line.quantity.times(line.price.dividedBy(Money::fromInt(2)))
                            .rounded(2)
                            .toSqlText()}});
    }

    Database &m_db;
    PostingService m_postings;
};

// The rows of a select as texts, its first `keyCount` columns as keys (days as ISO dates), the
// others as figures to four decimals.
QStringList textRows(Database &db, const QString &select, int keyCount)
{
    QSqlQuery rows = db.exec(select);
    QStringList texts;
    while (rows.next()) {
        QStringList row;
        for (int i = 0; i < rows.record().count(); ++i)
            row << (i >= keyCount ? Money::fromSql(rows.value(i)).toString(4)
                    : rows.value(i).metaType().id() == QMetaType::QDate ||
                            rows.value(i).metaType().id() == QMetaType::QDateTime
                        ? rows.value(i).toDate().toString(Qt::ISODate)
                        : rows.value(i).toString().left(10));
        texts << row.join(u'|');
    }
    return texts;
}

// The summary's rows as texts, figures to four decimals, in key order.
QStringList summaryRows(Database &db, const LineDaySummary &summary)
{
    QStringList columns = summary.keys;
    columns << QStringLiteral("日期") << QStringLiteral("shopid") << QStringLiteral("行数");
    const int keyCount = int(columns.size());
    for (const auto &sum : summary.sums)
        columns << sum.first;
    return textRows(
        db, QStringLiteral("select %1 from %2 order by %1").arg(columns.join(u','), summary.table),
        keyCount);
}

// The totals per branch that stand for the sums of every goods: each day and branch's row
// equals the goods' rows of that day and branch summed (the till goods sum's footers).
void expectBranchTotalsSumTheGoods(Database &db)
{
    const struct {
        const char *byGoods, *byBranch, *figures;
    } pairs[] = {
        {"销售日汇总", "销售店日汇总", "行数,销售金额,销售利润"},
        {"销售pos日汇总", "销售pos店日汇总", "行数,数量,销售金额,进货金额"},
    };
    for (const auto &pair : pairs) {
        const QString figures = QString::fromUtf8(pair.figures);
        QStringList sums;
        for (const QString &figure : figures.split(u','))
            sums << QStringLiteral("sum(%1)").arg(figure);
        const QString byBranch =
            QStringLiteral("select 日期,shopid,%1 from %2 order by 日期,shopid")
                .arg(figures, QString::fromUtf8(pair.byBranch));
        const QString summed =
            QStringLiteral(
                "select 日期,shopid,%1 from %2 group by 日期,shopid order by 日期,shopid")
                .arg(sums.join(u','), QString::fromUtf8(pair.byGoods));
        EXPECT_EQ(textRows(db, byBranch, 2), textRows(db, summed, 2)) << pair.byBranch;
    }
}

// Each kept total of the kind equals the lines grouped afresh.
void expectSummariesFollowLines(Database &db, const PostingKind &kind)
{
    for (const LineDaySummary &summary : kind.lineDaySummaries) {
        const QStringList kept = summaryRows(db, summary);
        RebuildLineDaySummaries(db, {summary.table});
        EXPECT_EQ(kept, summaryRows(db, summary)) << summary.table.toStdString();
    }
}

class LineDaySummaryTest : public ::testing::TestWithParam<Engine> {};

TEST_P(LineDaySummaryTest, TotalsFollowTheLinesAfterRandomSavesRewritesAndDeletes)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    addBoxedGoods(*db, 4);
    TradeDocuments documents(*db);
    const PostingKind till = TillSaleKind();
    // Every kind that keeps daily line totals.
    const std::array<const PostingKind *, 3> kinds{&SalesBillPosting(), &till,
                                                   &SalesReturnPosting()};
    std::mt19937 dice(20240611);
    const auto roll = [&](int sides) { return int(dice() % quint32(sides)); };
    std::map<QString, const PostingKind *> saved;
    int serial = 0;
    for (int step = 0; step < 60; ++step) {
        QList<SoldLine> lines;
        for (int i = 0, n = 1 + roll(4); i < n; ++i) {
            const int goods = 1 + roll(4);
            lines.append({goods, roll(3) == 0 ? 100 + goods : 0,
                          Money::fromUnits((1 + roll(2000)) * 25),
                          Money::fromUnits((100 + roll(10000)) * 7)});
        }
        // Discounts with four decimals, the sales totals' profit being taken after them.
        const Money discount = Money::fromUnits(roll(5) * 12345);
        const int action = saved.empty() ? 0 : roll(4);
        if (action <= 1) {
            const PostingKind &kind = *kinds[roll(int(kinds.size()))];
            const QString number = QStringLiteral("T%1").arg(++serial);
            // Three days, late in the day too, in two branches.
            documents.save(kind, number,
                           QDateTime(QDate(2024, 6, 10 + roll(3)), QTime(roll(2) ? 23 : 8, 59, 59)),
                           1 + roll(2), lines, discount, 1 + roll(3));
            saved[number] = &kind;
        } else {
            auto it = saved.begin();
            std::advance(it, roll(int(saved.size())));
            if (action == 2) {
                documents.rewrite(*it->second, it->first, lines, discount, 1 + roll(3));
            } else {
                documents.remove(*it->second, it->first);
                saved.erase(it);
            }
        }
        SCOPED_TRACE(step);
        for (const PostingKind *kind : kinds)
            expectSummariesFollowLines(*db, *kind);
        expectBranchTotalsSumTheGoods(*db);
        if (HasFailure())
            return;
    }
    for (const PostingKind *kind : kinds)
        for (const LineDaySummary &summary : kind->lineDaySummaries)
            EXPECT_FALSE(summaryRows(*db, summary).isEmpty()) << summary.table.toStdString();
    // A day's rows are that day's: the till sale at 23:59:59 counts on its own day.
    EXPECT_EQ(
        db->scalar(
              QStringLiteral("select count(*) from 销售pos日汇总 where 日期 not in "
                             "(:a,:b,:c)"),
              {{"a", QDate(2024, 6, 10)}, {"b", QDate(2024, 6, 11)}, {"c", QDate(2024, 6, 12)}})
            .toInt(),
        0);
}

// Two tills of one branch selling the same goods on the same day at once both count: the
// relative upserts queue on the goods' locks and then on the branch's row, and the totals equal
// the lines afterwards.
TEST_P(LineDaySummaryTest, TwoTillsSellingTheSameGoodsBothCount)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    DatabasePtr shared = openEmptySharedDatabase(GetParam(), folder.path());
    SchemaBuilder::createAccountSet(*shared);
    addBoxedGoods(*shared, 2);
    const PostingKind till = TillSaleKind();
    constexpr int perTill = 10;
    Rendezvous bothSelling(2);
    const auto seller = [&](const QString &prefix, std::string &error) {
        try {
            DatabasePtr db = Database::open(shared->target());
            TradeDocuments documents(*db);
            for (int i = 0; i < perTill; ++i) {
                if (i == 0)
                    bothSelling.arriveAndWait();
                const SoldLine one{1, 0, Money::fromInt(1), Money::fromInt(5)},
                    two{2, 0, Money::fromInt(2), Money::fromInt(7)};
                RunNumberedSave(*db, [&] {
                    documents.save(till, prefix + QString::number(i),
                                   QDateTime(QDate(2024, 6, 11), QTime(9, 0)), 1,
                                   prefix == u"A" ? QList<SoldLine>{one, two}
                                                  : QList<SoldLine>{two, one});
                });
            }
            RunNumberedSave(*db, [&] { documents.remove(till, prefix + u'0'); });
        } catch (const std::exception &e) {
            error = e.what();
        }
    };
    std::string firstError, secondError;
    {
        std::jthread a(seller, QStringLiteral("A"), std::ref(firstError));
        std::jthread b(seller, QStringLiteral("B"), std::ref(secondError));
    }
    EXPECT_EQ(firstError, "");
    EXPECT_EQ(secondError, "");
    EXPECT_EQ(summaryRows(*shared, till.lineDaySummaries[0]),
              (QStringList{"1|2024-06-11|1|18|18.0000|90.0000|45.0000|90.0000|45.0000",
                           "2|2024-06-11|1|18|36.0000|252.0000|126.0000|126.0000|63.0000"}));
    EXPECT_EQ(summaryRows(*shared, till.lineDaySummaries[1]),
              QStringList{"2024-06-11|1|36|54.0000|342.0000|171.0000"});
    EXPECT_EQ(summaryRows(*shared, till.lineDaySummaries[2]),
              QStringList{"2024-06-11|1|18|342.0000"});
    expectSummariesFollowLines(*shared, till);
}

INSTANTIATE_TEST_SUITE_P(Engines, LineDaySummaryTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LineDaySummaryTest);

} // namespace
