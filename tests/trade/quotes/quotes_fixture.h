/*
 * Prepares the databases, session and data module that the quotation and parts-sale tests share.
 * The engine under test holds only the account set; the scratch tables are in SQLite for every
 * engine. Derived fixtures call this SetUp first and then add their own rows and rules.
 */
#pragma once

#include "common/routines/data_module.h"
#include "common/routines/local_settings.h"
#include "tests/support/recorded_messages.h"
#include "tests/support/test_databases.h"

#include <gtest/gtest.h>

// An account set with two goods (网线 in 米 at a 贵宾价 of 3.5, 水晶头 in 个), two customers,
// two employees and the quotation and parts-sale scratch tables, logged in as the
// administrator of branch 1 on machine 3 on 2024-03-03.
class QuotesFixture : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        business = openTestAccountSet(GetParam());
        local = openEmptyDatabase(Engine::SQLite);
        LocalSettingsFile::createScratchTables(
            *local, {QStringLiteral("业务报价表"), QStringLiteral("Zorvik_销售明细")});
        const QString rows[] = {
            QStringLiteral("insert into 商品资料(商品编号,品名,类别,单位,贵宾价,平均价,保修备注,"
                           "条码助记) values (1,'网线','耗材','米',3.5,2,'保修1年','WX'),"
                           "(2,'水晶头','耗材','个',0.5,0.2,'','SJT')"),
            QStringLiteral("insert into 商品价格(编号,商品编号,单位,比例,销售价,默认单位) values "
                           "(11,1,'米',1,4,1),(21,2,'个',1,1,1)"),
            QStringLiteral(
                "insert into Zorvik_客户资料(编号,名称,联系人,电话,地址) values "
                "(7,'甲公司','王五','5551','东路1号'),(8,'乙工厂','赵六','5552','西路2号')"),
            QStringLiteral("insert into 雇员资料(编号,名字,shopid) values (21,'钱七',1),"
                           "(22,'孙八',1)"),
        };
        for (const QString &sql : rows)
            business->exec(sql);
        // A fixed clock and machine number make the document numbers and dates predictable, so
        // tests can compare them literally.
        session.setClock(QDateTime(QDate(2024, 3, 3), QTime(10, 0)));
        session.MachineNo = 3;
        session.DeploymentType = QStringLiteral("单机");
        session.CompanyName = QStringLiteral("测试公司");
        session.CurrentOperatorId = 1000;
        session.OperatorName = QStringLiteral("系统管理员");
        session.DefaultEmployeeId = 21;
        dm = std::make_unique<DataModule>(session, business, local);
        // Opened last, after the inserts, so that the goods are already there to be read.
        dm->Q_Product.open();
    }
    // Reads a single value from the account set, past the rules under test, to check what was
    // really stored.
    QVariant value(const QString &sql, const SqlParams &params = {})
    {
        return business->scalar(sql, params);
    }

    // Declared before the data module built from them, so they are destroyed after it.
    Session session;
    DatabasePtr business, local;
    std::unique_ptr<DataModule> dm;
    RecordedMessages messages;
};
