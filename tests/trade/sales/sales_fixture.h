/*
 * Builds a seeded account set and, on top of it, a sales desk that tests drive without any window.
 * The fixture opens a database for the engine under test, inserts goods, prices and customers,
 * posts the opening stock, and only then makes the desk. A test starts a bill, adds lines through
 * the entry panel and saves; operator answers are queued in the desk's messages, and results are
 * read back from the shared account set. Further desks can be built on other connections to that
 * set, each with its own session and local file.
 */
#pragma once

#include "common/routines/data_module.h"
#include "common/routines/local_settings.h"
#include "schema/posting_service.h"
#include "tests/support/recorded_messages.h"
#include "tests/support/test_databases.h"
#include "trade/sales/sales_bill.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// Records the orders a bill hands to the order link, as the sales orders will receive them.
class RecordingOrderLink : public SalesOrderLink {
public:
    // Each call is kept as one entry, so the size of the list is the number of calls and the
    // orders of one call stay together.
    void MarkSalesOrderDone(Database &, const QStringList &orders) override { marked << orders; }
    QList<QStringList> marked;
};

// One operator's sales window without its widgets: session, data module on the shared account
// set and an own local file, the frame and the bill's rules.
struct SalesDesk {
    SalesDesk(DatabasePtr business, QDate today)
        : local(openEmptyDatabase(Engine::SQLite))
    {
        LocalSettingsFile::createScratchTables(*local, {QStringLiteral("销售明细")});
        // A fixed clock keeps bill dates independent of the day the tests run.
        session.setClock(QDateTime(today, QTime(10, 0)));
        session.DeploymentType = QStringLiteral("单机");
        session.CompanyName = QStringLiteral("测试公司");
        session.CurrentOperatorId = 1000;
        session.OperatorName = QStringLiteral("系统管理员");
        session.DefaultWarehouseId = 1;
        session.DefaultCustomerId = 7;
        session.ReceiptTermDays = 30;
        dm = std::make_unique<DataModule>(session, business, local);
        dm->Q_Product.open();
        rules = std::make_unique<SalesBillRules>(session, *dm, messages, orders);
        frame = std::make_unique<DocumentFrame>(session, *dm, messages, SalesBillKind(), *rules);
        // The frame needs the rules to be constructed and the rules need the frame to work on, so
        // they are joined here, before the frame opens.
        rules->attach(*frame);
        frame->Open();
    }
    // Goods by its number into the entry panel, in `unit` when given.
    void enter(int goods, const char *quantity, const char *unit = nullptr)
    {
        frame->entry().goods = QString::number(goods);
        frame->entry().name = dm->Connection1()
                                  ->scalar(QStringLiteral("select 品名 from 商品资料 where "
                                                          "商品编号=:g"),
                                           {{"g", goods}})
                                  .toString();
        // The goods must be taken in before a unit is chosen for them; without `unit`, whatever
        // this call settled on stays.
        frame->NameChanged();
        if (unit)
            rules->ChooseUnit(QString::fromUtf8(unit));
        frame->entry().quantity = QString::fromLatin1(quantity);
    }
    bool addLine(int goods, const char *quantity, const char *unit = nullptr)
    {
        enter(goods, quantity, unit);
        return frame->AddLine();
    }
    void newBill()
    {
        // A failed assertion leaves only this helper: the calling test runs on, with no customer
        // picked.
        ASSERT_TRUE(frame->New());
        rules->CustomerPicked(7);
    }

    // Members are destroyed in reverse order, so the frame goes before the rules, and both before
    // the data module, messages and session they were built with. Keep that order when adding
    // members.
    Session session;
    DatabasePtr local;
    std::unique_ptr<DataModule> dm;
    RecordedMessages messages;
    RecordingOrderLink orders;
    std::unique_ptr<SalesBillRules> rules;
    std::unique_ptr<DocumentFrame> frame;
};

// An account set with goods 1 (螺丝: 个 at 3, 盒 of 10 at 28; average cost 2, wholesale 2.8,
// member 2.6) with 20 in stock in warehouse 1, goods 2 without units, customer 7 (salesperson
// 21) and customer 8 (wholesale channel, card 88).
class SalesFixture : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override { makeAccountSet(openTestAccountSet(GetParam())); }
    void makeAccountSet(DatabasePtr db)
    {
        business = std::move(db);
        const QString rows[] = {
            QStringLiteral(
                "insert into 商品资料(商品编号,品名,类别,平均价,一级价,贵宾价,条形码) "
                "values (1,'螺丝','五金',2,2.8,2.6,'6901'),(2,'螺母','五金',1,0,0,'6902')"),
            QStringLiteral("insert into 商品价格(编号,商品编号,单位,比例,销售价,默认单位) values "
                           "(11,1,'个',1,3,1),(12,1,'盒',10,28,0)"),
            QStringLiteral("insert into 雇员资料(编号,名字) values (21,'钱七')"),
            QStringLiteral("insert into Zorvik_客户资料(编号,名称,所属业务员,电话,地址) values "
                           "(7,'甲公司',21,'5551','东路1号')"),
            QStringLiteral("insert into Zorvik_客户资料(编号,名称,所属业务员,渠道,卡号) values "
                           "(8,'乙公司',21,1,88)"),
        };
        for (const QString &sql : rows)
            business->exec(sql);
        PostingService(*business).addMovements(
            QStringLiteral("J0"), QDateTime(QDate(2024, 6, 1), QTime(0, 0)),
            {{1, 1, Money::fromInt(20), Money(), Money::fromInt(2), QStringLiteral("采购进仓")}});
        // Made last, because its constructor already opens the goods query and the frame on the
        // rows inserted above.
        desk = std::make_unique<SalesDesk>(business, QDate(2024, 6, 11));
    }
    Money stock(int goods = 1)
    {
        // Read from the account set itself, not from the desk: after 15 of the 20 are sold it
        // gives 5.
        return Money::fromSql(business->scalar(
            QStringLiteral("select 数量 from 仓库库存 where 商品编号=:g and 仓库编号=1"),
            {{"g", goods}}));
    }
    QString saveNew()
    {
        desk->messages.answers = {Messages::Answer::Yes};
        // A refused save is reported with the messages shown but does not stop the test, and the
        // number is returned all the same.
        EXPECT_TRUE(desk->frame->Save()) << desk->messages.shown.join(u'|').toStdString();
        return desk->frame->number();
    }

    DatabasePtr business;
    std::unique_ptr<SalesDesk> desk;
};
