/*
 * Builds a TillSale over a test account set, then, one class further, an open till with goods, a
 * member card and a ticket printer that records its jobs. Set-up runs from the base class down:
 * databases first, then the session, the walk-in customer and the till. The helpers insert rows
 * and read them back with plain SQL, so a check on stored data does not depend on the till's own
 * account of it.
 */
#pragma once

#include "common/routines/local_settings.h"
#include "tests/common/frame/account_set_fixture.h"
#include "trade/till/till_sale.h"

// A till of branch 1 selling from warehouse 1 into account 1, with a walk-in customer, and
// helpers for goods and members.
class TillFixture : public AccountSetFixture {
protected:
    // The walk-in customer must be inserted before its id can go into the session. The till is
    // built here but not opened, so a test can still add goods or change the session before
    // Open().
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        LocalSettingsFile::createScratchTables(*local);
        session.setClock(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        session.CurrentBranchId = 1;
        session.CurrentOperatorId = 1000;
        session.OperatorName = QStringLiteral("系统管理员");
        session.MachineNo = 1;
        session.MachineWarehouseId = 1;
        session.MachineBankId = 1;
        session.MachineCustomerId = addCustomer(QStringLiteral("零售客户"), 0);
        till = std::make_unique<TillSale>(session, *dm, messages);
    }

    // Gives the id from the statement's returning clause, or 0 when no row comes back.
    int insertReturning(const QString &sql, const SqlParams &params)
    {
        QSqlQuery row = business->exec(sql, params);
        return row.next() ? row.value(0).toInt() : 0;
    }
    int addCustomer(const QString &name, int card, const QString &prepaid = QStringLiteral("0"))
    {
        return insertReturning(QStringLiteral("insert into Zorvik_客户资料(名称,卡号,预付款) "
                                              "values (:a,:b,:c) returning 编号"),
                               {{"a", name}, {"b", card}, {"c", prepaid}});
    }
    // A goods with its main unit "个" at `price` (no unit row when `price` is empty).
    int addGoods(const QString &name, const QString &barcode, const QString &price,
                 const QString &memberPrice = QStringLiteral("0"), int disabled = 0,
                 const QString &average = QStringLiteral("1"))
    {
        const int id = insertReturning(
            QStringLiteral("insert into 商品资料(品名,条形码,贵宾价,停用,平均价) values "
                           "(:a,:b,:c,:d,:e) returning 商品编号"),
            {{"a", name}, {"b", barcode}, {"c", memberPrice}, {"d", disabled}, {"e", average}});
        // Without this row the goods has neither unit nor price, and the till refuses to sell it.
        if (!price.isEmpty())
            business->exec(QStringLiteral("insert into 商品价格(商品编号,单位,销售价,默认单位) "
                                          "values (:a,'个',:b,1)"),
                           {{"a", id}, {"b", price}});
        return id;
    }
    int count(const QString &sql, const SqlParams &params = {})
    {
        return business->scalar(sql, params).toInt();
    }
    Money money(const QString &sql, const SqlParams &params = {})
    {
        return Money::fromSql(business->scalar(sql, params));
    }

    std::unique_ptr<TillSale> till;
};

// An open till with a goods at 12.50 (member price 10, cost 6) and member card 88 with 30 of
// prepaid balance; tickets are recorded, not printed.
class TillCollectionTest : public TillFixture {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        goods = addGoods(QStringLiteral("茶"), QStringLiteral("690001"), QStringLiteral("12.5"),
                         QStringLiteral("10"), 0, QStringLiteral("6"));
        member = addCustomer(QStringLiteral("会员甲"), 88, QStringLiteral("30"));
        // The job is recorded before the result is given, so a failed print counts in printed too.
        // printerWorks is read at each call, so a test can switch it midway.
        till->setTicketPrinter([this](const PrintJob &job) {
            printed << job;
            return printerWorks;
        });
        ASSERT_TRUE(till->Open());
    }
    // Two of the goods; at the member price 20.00, else 25.00.
    void fillBasket(bool withCard)
    {
        // The card comes first because the member price holds only for goods entered after it.
        if (withCard)
            ASSERT_TRUE(till->IdentifyMember(QStringLiteral("88")));
        ASSERT_TRUE(till->ScanAndAdd(QStringLiteral("690001")));
        ASSERT_TRUE(till->ScanAndAdd(QStringLiteral("690001")));
    }
    int stored(const QString &table, const QString &column, const QString &number)
    {
        // Table and column names cannot be bound as parameters, so they go into the text; the
        // number is bound.
        return count(QStringLiteral("select count(*) from %1 where %2=:n").arg(table, column),
                     {{"n", number}});
    }

    int goods = 0, member = 0;
    bool printerWorks = true;
    QList<PrintJob> printed;
};
