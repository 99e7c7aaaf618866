#pragma once

#include "tests/common/frame/account_set_fixture.h"

// A money value or quantity from its text.
inline Money M(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// An account set with department 10 of branch 1 and three employees: 1 张三 and 2 张小 of
// department 10, 3 李四 who has left; and operation 1 of department 10 at 2.50.
class PayrollFixture : public AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        session.CurrentOperatorId = 1000;
        session.CurrentDate = QDate(2024, 6, 11);
        business->exec(
            QStringLiteral("insert into 部门资料(编号,所属部门,部门名称,负责人,部门电话,shopid) "
                           "values (10,1,'车间','王','1',1),(11,1,'仓库','赵','2',1)"));
        business->exec(QStringLiteral(
            "insert into 雇员资料(编号,名字,部门代码,工种代码,离职,基本工资,日薪,时薪,加班费) "
            "values "
            "(1,'张三',10,905,0,3000,100,12.5,20),(2,'张小',11,906,0,800,80,10,15),"
            "(3,'李四',10,905,1,900,90,11,16)"));
        business->exec(QStringLiteral("insert into 工序价格(编号,工种代码,工序名称,计件价格) "
                                      "values (1,10,'缝纫',2.5)"));
    }

    QVariant value(const QString &sql, const SqlParams &params = {})
    {
        return business->scalar(sql, params);
    }
    int count(const QString &sql, const SqlParams &params = {})
    {
        return value(sql, params).toInt();
    }
    Money money(const QString &sql) { return Money::fromSql(value(sql)); }
};
