#pragma once

#include "common/routines/data_module.h"
#include "common/routines/local_settings.h"
#include "schema/posting_service.h"
#include "tests/support/recorded_messages.h"
#include "tests/support/test_databases.h"
#include "trade/orders/sales_order.h"

#include <gtest/gtest.h>

// One operator's sales-order window without its widgets, on its own connection to the account
// set when `ownConnection`: session, data module with its local file, the order's rules.
struct OrderDesk {
    OrderDesk(const DatabasePtr &business, bool ownConnection)
        : local(openEmptyDatabase(Engine::SQLite))
    {
        LocalSettingsFile::createScratchTables(
            *local, {QStringLiteral("销售订单明细"), QStringLiteral("销售明细")});
        session.setClock(QDateTime(QDate(2024, 6, 11), QTime(10, 0)));
        session.DeploymentType = QStringLiteral("单机");
        session.CompanyName = QStringLiteral("测试公司");
        session.CurrentOperatorId = 1000;
        session.OperatorName = QStringLiteral("系统管理员");
        session.DefaultWarehouseId = 1;
        session.DefaultCustomerId = 7;
        dm = std::make_unique<DataModule>(
            session, ownConnection ? Database::open(business->target()) : business, local);
        dm->Q_Product.open();
    }
    // Opens the window's rules; `Rules` may be a test's own subclass.
    template <typename Rules = SalesOrderRules> Rules &open()
    {
        auto made = std::make_unique<Rules>(session, *dm, messages);
        Rules &shown = *made;
        rules = std::move(made);
        rules->frame().Open();
        return shown;
    }
    DocumentFrame &frame() { return rules->frame(); }
    // A new order for customer 7 by salesman 21, its customer order number given or its own.
    void newOrder(const char *customerOrder = nullptr)
    {
        ASSERT_TRUE(frame().New());
        Dataset &header = frame().header();
        header.setValue(QStringLiteral("客户"), 7);
        rules->FillOrderCustomer();
        header.setValue(QStringLiteral("业务员"), 21);
        if (customerOrder)
            header.setValue(QStringLiteral("客户订单号"), QString::fromUtf8(customerOrder));
    }
    // Goods by its number into the entry panel, in `unit` when given, as packs × per pack.
    bool addLine(int goods, const char *packs, const char *perPack = "1",
                 const char *unit = nullptr)
    {
        frame().entry().goods = QString::number(goods);
        frame().entry().name =
            dm->Connection1()
                ->scalar(QStringLiteral("select 品名 from 商品资料 where 商品编号=:g"),
                         {{"g", goods}})
                .toString();
        frame().NameChanged();
        if (unit)
            frame().ChooseUnit(QString::fromUtf8(unit));
        rules->pack().packs = QString::fromLatin1(packs);
        rules->pack().perPack = QString::fromLatin1(perPack);
        rules->PackChanged();
        return frame().AddLine();
    }
    bool save()
    {
        messages.answers = {Messages::Answer::Yes, Messages::Answer::Yes};
        return frame().Save();
    }

    Session session;
    DatabasePtr local;
    std::unique_ptr<DataModule> dm;
    RecordedMessages messages;
    std::unique_ptr<SalesOrderRules> rules;
};

// An account set with goods 1 (螺丝: 个 at 3, 盒 of 10 at 28; average cost 2) with 100 in
// warehouse 1, goods 2 without units, customer 7 (contact, telephone, fax, address, a prepayment
// of 50) and salesman 21.
class OrderFixture : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        business = openTestAccountSet(GetParam());
        const QString rows[] = {
            QStringLiteral("insert into 商品资料(商品编号,品名,类别,平均价,条形码) values "
                           "(1,'螺丝','五金',2,'6901'),(2,'螺母','五金',1,'6902')"),
            QStringLiteral("insert into 商品价格(编号,商品编号,单位,比例,销售价,默认单位) values "
                           "(11,1,'个',1,3,1),(12,1,'盒',10,28,0)"),
            QStringLiteral("insert into 雇员资料(编号,名字) values (21,'钱七')"),
            QStringLiteral("insert into Zorvik_客户资料(编号,名称,所属业务员,联系人,电话,传真,"
                           "地址,预付款) values (7,'甲公司',21,'张三','5551','5552','东路1号',"
                           "50)"),
        };
        for (const QString &sql : rows)
            business->exec(sql);
        PostingService(*business).addMovements(
            QStringLiteral("J0"), QDateTime(QDate(2024, 6, 1), QTime(0, 0)),
            {{1, 1, Money::fromInt(100), Money(), Money::fromInt(2), QStringLiteral("采购进仓")}});
        desk = std::make_unique<OrderDesk>(business, false);
        desk->open();
    }
    QVariant value(const QString &sql, const SqlParams &params = {})
    {
        return business->scalar(sql, params);
    }
    Money money(const QString &sql, const SqlParams &params = {})
    {
        return Money::fromSql(value(sql, params));
    }
    // A saved order of 3 × 12 of goods 1 under the customer order number `reference`.
    QString savedOrder(const char *reference = "C-1")
    {
        desk->newOrder(reference);
        EXPECT_TRUE(desk->addLine(1, "3", "12"));
        EXPECT_TRUE(desk->save()) << desk->messages.shown.join(u'|').toStdString();
        return desk->frame().number();
    }

    DatabasePtr business;
    std::unique_ptr<OrderDesk> desk;
};
