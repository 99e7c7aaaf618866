#pragma once

#include "common/routines/data_module.h"
#include "common/routines/local_settings.h"
#include "tests/support/recorded_messages.h"
#include "tests/support/test_databases.h"

#include <QSqlRecord>

#include <gtest/gtest.h>

// An account set with a product 机箱 (in 台, and in 箱 of 12) and two materials, 钢板 (进价 10,
// average 8, mnemonic GB) and 螺丝 (进价 0.5, average 0.4, mnemonic LS), a department 车间, the
// seeded warehouse 1, a customer 甲公司 and the production scratch tables, logged in as the
// administrator of branch 1 on machine 1 on 2026-01-15.
class ProductionFixture : public ::testing::TestWithParam<Engine> {
protected:
    using Answer = Messages::Answer;

    void SetUp() override
    {
        business = openTestAccountSet(GetParam());
        local = Desk(session);
        const QString rows[] = {
            QStringLiteral("insert into 商品资料(商品编号,品名,类别,单位,进价,平均价,现有库存,"
                           "条码助记,报价类别) values (1,'机箱','成品','台',0,0,0,'JX',1),"
                           "(2,'钢板','原料','张',10,8,50,'GB',0),"
                           "(3,'螺丝','五金','个',0.5,0.4,900,'LS',0)"),
            QStringLiteral("insert into 商品价格(编号,商品编号,单位,比例,销售价,默认单位) values "
                           "(11,1,'台',1,100,1),(12,1,'箱',12,1100,0),(21,2,'张',1,12,1),"
                           "(31,3,'个',1,1,1)"),
            QStringLiteral("insert into 部门资料(编号,部门名称,shopid) values (5,'车间',1)"),
            QStringLiteral("insert into Zorvik_客户资料(编号,名称) values (7,'甲公司')"),
        };
        for (const QString &sql : rows)
            business->exec(sql);
        dm = std::make_unique<DataModule>(session, business, local);
        dm->Q_Product.open();
    }

public:
    // A machine's local file and session: branch 1, the administrator, 2026-01-15.
    static DatabasePtr Desk(Session &session, int machine = 1)
    {
        DatabasePtr file = openEmptyDatabase(Engine::SQLite);
        LocalSettingsFile::createScratchTables(*file, {QStringLiteral("成品配方明细"),
                                                       QStringLiteral("成品计算明细"),
                                                       QStringLiteral("生产管理明细")});
        session.setClock(QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
        session.MachineNo = machine;
        session.DeploymentType = QStringLiteral("单机");
        session.CompanyName = QStringLiteral("测试公司");
        session.CurrentOperatorId = 1000;
        session.OperatorName = QStringLiteral("系统管理员");
        session.DefaultWarehouseId = 1;
        return file;
    }

protected:
    QVariant value(const QString &sql, const SqlParams &params = {})
    {
        return business->scalar(sql, params);
    }
    Money money(const QString &sql, const SqlParams &params = {})
    {
        return Money::fromSql(value(sql, params));
    }
    QStringList rows(const QString &sql, const SqlParams &params = {})
    {
        QStringList found;
        QSqlQuery query = business->exec(sql, params);
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < query.record().count(); ++i) {
                // Numbers read alike on both engines: with four decimals.
                const QVariant value = query.value(i);
                const std::optional<Money> number = Money::fromValue(value);
                values << (number ? number->toString(4) : value.toString());
            }
            found << values.join(u'|');
        }
        return found;
    }
    static Money m(const char *text) { return *Money::parse(QString::fromLatin1(text)); }

    Session session;
    DatabasePtr business, local;
    std::unique_ptr<DataModule> dm;
    RecordedMessages messages;
};
