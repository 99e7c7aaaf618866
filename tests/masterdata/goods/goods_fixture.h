/*
 * Gives the goods tests a common start: SetUp prepares the account set, the session and the db
 * handle, and the helpers then insert goods through that handle and read results back. The helpers
 * reach the database directly rather than through the classes under test, so an assertion does not
 * depend on the code it checks. They use db, so they work only after SetUp has run.
 */
#pragma once

#include "masterdata/goods/goods_rules.h"
#include "tests/common/frame/account_set_fixture.h"

#include <initializer_list>
#include <utility>

// A seeded account set, a data module on it and the system operator of the head office.
class GoodsTest : public AccountSetFixture {
protected:
    void SetUp() override
    {
        // Must come first: the base prepares the account set that db is taken from and the session
        // that is filled below.
        AccountSetFixture::SetUp();
        db = business;
        session.OperatorName = QStringLiteral("系统管理员");
        session.CurrentOperatorId = 1000;
        session.AllBranchesFlag = 1;
        // A fixed clock keeps results that depend on the date the same on each run.
        session.setClock(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
    }

    // A goods row with the given columns (values bound) over a few defaults; its 商品编号.
    int addGoods(const QString &name,
                 std::initializer_list<std::pair<const char *, QVariant>> more = {})
    {
        QMap<QString, QVariant> row{{QStringLiteral("品名"), name},
                                    {QStringLiteral("条码助记"), name},
                                    {QStringLiteral("类别"), QStringLiteral("杂货")},
                                    {QStringLiteral("单位"), QStringLiteral("个")}};
        // QMap::insert replaces an existing key, so a caller's column overrides the default of the
        // same name.
        for (const auto &[column, value] : more)
            row.insert(QString::fromUtf8(column), value);
        QStringList values;
        SqlParams params;
        // keys() and values() of a QMap share the key order, so placeholder i belongs to column i;
        // a call with only a name binds :c0 to :c3.
        for (int i = 0; i < row.size(); ++i) {
            values << QStringLiteral(":c%1").arg(i);
            params.insert(QStringLiteral("c%1").arg(i), row.values().at(i));
        }
        db->exec(QStringLiteral("insert into 商品资料 (%1) values (%2)")
                     .arg(row.keys().join(u','), values.join(u',')),
                 params);
        // Takes the highest number as the new row's, which relies on numbers rising with each
        // insert.
        return db->scalar(QStringLiteral("select max(商品编号) from 商品资料")).toInt();
    }
    // An entry that passes every check of the register and the editor.
    static GoodsEntry validEntry()
    {
        GoodsEntry e;
        e.name = QStringLiteral("可乐");
        e.mnemonic = QStringLiteral("KL");
        e.category = QStringLiteral("饮料");
        e.unit = QStringLiteral("瓶");
        e.barcode = QStringLiteral("0");
        e.pieceCount = e.buyPrice = e.salePrice = e.looseRatio = QStringLiteral("1");
        return e;
    }
    int count(const QString &sql, const SqlParams &params = {})
    {
        return db->scalar(sql, params).toInt();
    }
    int logRows(const char *action)
    {
        return count(QStringLiteral("select count(*) from 操作流程 where 操作流程=:a"),
                     {{"a", QString::fromUtf8(action)}});
    }
    int defaultUnitRows(int goods)
    {
        return count(
            QStringLiteral("select count(*) from 商品价格 where 商品编号=:g and 默认单位=1"),
            {{"g", goods}});
    }
    QString goodsText(const char *column, int goods)
    {
        return db
            ->scalar(QStringLiteral("select %1 from 商品资料 where 商品编号=:g")
                         .arg(QString::fromUtf8(column)),
                     {{"g", goods}})
            .toString();
    }

    DatabasePtr db;
};
