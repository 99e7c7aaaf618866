#pragma once

#include <QString>
#include <QStringList>

// What a start and a login read of an account set, in one place: the start-up, the login and
// the rights run these texts, and a restore or an attach runs them all on a set before taking
// it (IsAccountSet), so a file that lacks a table or column they read is refused instead of
// ending every later login. A text's placeholders are :a and :b.
namespace LoginReads {

// The start's first read of the business connection; a login needs the row.
inline const QString CompanyRecord = QStringLiteral("select * from 基本资料");
// The operators the login offers, the first one's dmdl telling whether pass codes are used; a
// login needs at least one.
inline const QString Operators =
    QStringLiteral("select 操作员,dmdl from 操作员 where 停用=0 order by shopid,编号");
inline const QString OperatorByName =
    QStringLiteral("select 编号,shopid from 操作员 where 操作员=:a and 停用=0");
inline const QString OperatorByPassCode =
    QStringLiteral("select 操作员 from 操作员 where 代码=:a and 停用=0");
inline const QString OperatorPassword =
    QStringLiteral("select 编号,密码 from 操作员 where 操作员=:a and 停用=0");
inline const QString BranchName = QStringLiteral("select shop from 企业体系 where autoid=:a");
inline const QString BranchRecord =
    QStringLiteral("select skqx,fkqx,wxqx,fssellint,kfgxint,gxbaostr,spgxint,spzjmint,gysgxint,"
                   "wareid,bankid,empid,cusid,provid,deparid,shop,phone,address from 企业体系 "
                   "where autoid=:a");
inline const QString GrantedRight =
    QStringLiteral("select 1 from gyqxmx where gyno=:a and qxno=:b");
inline const QString MachineOfComputer = QStringLiteral("select autoid from jywjh where jqname=:a");

// Every read above, and whether the set must give it a row for anybody to log in.
struct Read {
    const QString &sql;
    bool needsRow;
};
inline const Read All[] = {
    {CompanyRecord, true},       {Operators, true},         {OperatorByName, false},
    {OperatorByPassCode, false}, {OperatorPassword, false}, {BranchName, false},
    {BranchRecord, false},       {GrantedRight, false},     {MachineOfComputer, false},
};

} // namespace LoginReads
