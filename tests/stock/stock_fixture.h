#pragma once

#include "common/routines/local_settings.h"
#include "stock/stock_documents.h"
#include "tests/trade/purchase/purchase_fixture.h"

// The purchase account set with what the stock documents add: their scratch tables, a second
// warehouse 总仓 of branch 2 (named as the seeded one), a second employee 钱七 (named as the
// first), a department and a unit 箱 of 12 螺丝.
class StockFixture : public PurchaseFixture {
protected:
    using Answer = Messages::Answer;

    void SetUp() override
    {
        PurchaseFixture::SetUp();
        QStringList scratch;
        for (const DocumentDescriptor *kind : StockDocumentKinds())
            scratch << kind->posting.lineTable;
        LocalSettingsFile::createScratchTables(*local, scratch);
        const QString rows[] = {
            QStringLiteral("insert into 仓库资料(仓库编号,仓库名字,电话,地址,仓管员,shopid) values "
                           "(2,'总仓','-','-','-',2)"),
            QStringLiteral("insert into 雇员资料(编号,名字,shopid) values (22,'钱七',1)"),
            QStringLiteral("insert into 部门资料(编号,部门名称,shopid) values (5,'车间',1)"),
            QStringLiteral("insert into 商品价格(编号,商品编号,单位,比例,销售价,默认单位) values "
                           "(13,1,'箱',12,40,0)"),
        };
        for (const QString &sql : rows)
            business->exec(sql);
    }

    // Adds a line of 螺丝, in the unit chosen from its units when given.
    void addScrews(DocumentFrame &frame, const char *quantity, const char *unit = nullptr)
    {
        frame.GoodsTyped(QStringLiteral("LS"));
        frame.GoodsEnter(QStringLiteral("LS"));
        if (unit)
            ASSERT_TRUE(frame.ChooseUnit(QString::fromUtf8(unit)));
        frame.entry().quantity = QString::fromLatin1(quantity);
        ASSERT_TRUE(frame.AddLine()) << messages.shown.join(u'|').toStdString();
    }
    Money stock(int warehouse)
    {
        return money(QStringLiteral("select 数量 from 仓库库存 where 商品编号=1 and 仓库编号=:w"),
                     {{"w", warehouse}});
    }
    int flows(const QString &number)
    {
        return value(QStringLiteral("select count(*) from 商品流通表 where 单号=:n"),
                     {{"n", number}})
            .toInt();
    }
};
