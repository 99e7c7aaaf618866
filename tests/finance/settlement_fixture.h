#pragma once

#include "common/routines/quick_settlement.h"
#include "tests/common/frame/account_set_fixture.h"

// An account set with a customer (7) and a supplier (9), the seeded accounts 1 现金 and 2
// 银行存款 of branch 1, and one saved document per settle mode with its open item, logged in
// as the administrator on 2024-06-11. The sales return's own header comes with its window;
// any header serves the settlement, which only locks it.
class SettlementFixture : public AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        session.setClock(QDateTime(QDate(2024, 6, 11), QTime(10, 0)));
        session.CurrentOperatorId = 1000;
        session.OperatorName = QStringLiteral("系统管理员");
        session.CurrentBranchId = 1;
        session.MachineNo = 1;
        session.DefaultBankId = 2;
        const QString rows[] = {
            QStringLiteral("insert into Zorvik_客户资料(编号,名称) values (7,'甲公司')"),
            QStringLiteral("insert into 供货商资料(编号,名称) values (9,'乙供应')"),
            QStringLiteral("insert into 销售主表(销售单号,客户编号,销售日期,shopid) values "
                           "('X1',7,'2024-06-10',1),('T1',7,'2024-06-10',1)"),
            QStringLiteral("insert into 进货主表(进货单号,进货商编号,进货日期,shopid) values "
                           "('J1',9,'2024-06-10',1)"),
            QStringLiteral("insert into 进货退货主表(单号,编号,退货日期,shopid) values "
                           "('L1',9,'2024-06-10',1)"),
        };
        for (const QString &sql : rows)
            business->exec(sql);
    }

    // The document of a settle mode with its open item of `full`, `settled` of it paid.
    SettleRequest document(int mode, const char *full, const char *settled = "0")
    {
        SettleRequest request;
        request.mode = mode;
        request.date = QDate(2024, 6, 10);
        const bool customer = mode == 3 || mode == 6;
        request.partnerId = customer ? 7 : 9;
        request.partnerName = customer ? QStringLiteral("甲公司") : QStringLiteral("乙供应");
        request.amountColumn =
            mode == 4 || mode == 6 ? QStringLiteral("贷款") : QStringLiteral("借款");
        const QString numbers[][3] = {{"销售主表", "销售单号", "X1"},
                                      {"进货主表", "进货单号", "J1"},
                                      {"销售主表", "销售单号", "T1"},
                                      {"进货退货主表", "单号", "L1"}};
        const QString *row = numbers[mode == 3 ? 0 : mode == 4 ? 1 : mode == 6 ? 2 : 3];
        request.headerTable = row[0];
        request.numberColumn = row[1];
        request.number = row[2];
        request.full = *Money::parse(QString::fromLatin1(full));
        request.settled = *Money::parse(QString::fromLatin1(settled));
        business->exec(QStringLiteral("insert into 财_借贷表(单号,类别,%1,%2,结算金额,业务日期,"
                                      "shopid) values (:n,:k,:p,:f,:s,'2024-06-10',1)")
                           .arg(customer ? QStringLiteral("单位编号") : QStringLiteral("单位编号1"),
                                request.amountColumn),
                       {{"n", request.number},
                        {"k", mode == 3   ? QStringLiteral("借")
                              : mode == 4 ? QStringLiteral("贷")
                                          : QStringLiteral("退")},
                        {"p", request.partnerId},
                        {"f", request.full.toSqlText()},
                        {"s", request.settled.toSqlText()}});
        return request;
    }

    QVariant value(const QString &sql, const SqlParams &params = {})
    {
        return business->scalar(sql, params);
    }
    Money money(const QString &sql, const SqlParams &params = {})
    {
        return Money::fromSql(value(sql, params));
    }
    // Rows the settlements write, to see that a refusal wrote none.
    int writtenRows()
    {
        return value(QStringLiteral("select (select count(*) from 财_结账主表)+(select count(*) "
                                    "from 财_结算明细)+(select count(*) from 财_审核)+(select "
                                    "count(*) from 财_现金流量表)+(select count(*) from 操作流程)"))
            .toInt();
    }
};
