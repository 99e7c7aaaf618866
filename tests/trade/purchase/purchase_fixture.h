#pragma once

#include "common/frame/document_frame.h"
#include "common/routines/data_module.h"
#include "common/routines/local_settings.h"
#include "schema/stock_value.h"
#include "tests/support/recorded_messages.h"
#include "tests/support/test_databases.h"

#include <gtest/gtest.h>

// An account set with two goods (螺丝 in 个 and in 盒 of 10, 螺母 in 个), two suppliers, the
// seeded warehouse 1 with 10 螺丝 at an average of 2 and the purchase scratch tables, logged in
// as the administrator on 2024-06-11.
class PurchaseFixture : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        business = openTestAccountSet(GetParam());
        local = openEmptyDatabase(Engine::SQLite);
        LocalSettingsFile::createScratchTables(*local, {QStringLiteral("进货订单明细"),
                                                        QStringLiteral("进货明细"),
                                                        QStringLiteral("进货退货明细")});
        const QString rows[] = {
            QStringLiteral(
                "insert into 商品资料(商品编号,品名,类别,进价,平均价,现有库存,单位,条码助记) "
                "values (1,'螺丝','五金',2.5,2,10,'个','LS'),(2,'螺母','五金',1,0,0,"
                "'个','LM')"),
            QStringLiteral("insert into 商品价格(编号,商品编号,单位,比例,销售价,默认单位) values "
                           "(11,1,'个',1,4,1),(12,1,'盒',10,35,0),(21,2,'个',1,2,1)"),
            QStringLiteral("insert into 仓库库存(商品编号,仓库编号,数量) values (1,1,10)"),
            QStringLiteral(
                "insert into 供货商资料(编号,名称,联系人,电话,传真,地址,删除) values "
                "(9,'乙供应','李四','5552','5553','西路2号',0),(10,'丙供应','','','','',0)"),
            QStringLiteral("insert into 雇员资料(编号,名字,shopid) values (21,'钱七',1)"),
        };
        for (const QString &sql : rows)
            business->exec(sql);
        // The opening stock written here without the postings: its standing from the rows.
        RebuildStockValue(*business);
        session.setClock(QDateTime(QDate(2024, 6, 11), QTime(10, 0)));
        session.DeploymentType = QStringLiteral("单机");
        session.CompanyName = QStringLiteral("测试公司");
        session.CurrentOperatorId = 1000;
        session.OperatorName = QStringLiteral("系统管理员");
        session.DefaultWarehouseId = 1;
        session.DefaultEmployeeId = 21;
        session.PaymentTermDays = 30;
        dm = std::make_unique<DataModule>(session, business, local);
        dm->Q_Product.open();
    }

    // Finds goods by its mnemonic in the line panel, in `unit` when given, and adds the line.
    void addLine(DocumentFrame &frame, const char *goods, const char *quantity,
                 const char *price = nullptr, int unit = 0)
    {
        frame.GoodsTyped(QString::fromLatin1(goods));
        frame.GoodsEnter(QString::fromLatin1(goods));
        frame.entry().quantity = QString::fromLatin1(quantity);
        if (unit != 0) {
            frame.entry().unitId = unit;
            frame.entry().unit =
                value(QStringLiteral("select 单位 from 商品价格 where 编号=:u"), {{"u", unit}})
                    .toString();
        }
        if (price)
            frame.entry().price = QString::fromLatin1(price);
        ASSERT_TRUE(frame.AddLine());
    }
    QVariant value(const QString &sql, const SqlParams &params = {})
    {
        return business->scalar(sql, params);
    }
    Money money(const QString &sql, const SqlParams &params = {})
    {
        return Money::fromSql(value(sql, params));
    }

    Session session;
    DatabasePtr business, local;
    std::unique_ptr<DataModule> dm;
    RecordedMessages messages;
};
