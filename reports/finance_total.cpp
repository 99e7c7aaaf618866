#include "reports/finance_total.h"
#include "reports/member_parts.h"

#include "common/report/report_source.h"
#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "core/data/database.h"
#include "core/data/dialect.h"
#include "core/data/field_format.h"
#include "core/data/read_snapshot.h"
#include "schema/stock_value.h"

#include <QSqlQuery>

#include <algorithm>

const QList<FinanceTotalSum> &FinanceTotalSums()
{
    // In the order the rows are computed; a sales return's profit is its lines' quantity times
    // (price − cost), a stocktaking counts only once it was applied to stock, and the stock's
    // value is the sum of the branches' as the postings keep them. The sales bills' and till
    // sales' amounts are read from their daily totals per branch, and the sales, till and return
    // profits from the lines' daily totals per branch, one row per day and branch: the
    // sales and return totals keep the line views' profits; the till's posting writes each
    // line's 销售金额 and 进货金额 in whole cents, so their sums less each other are the lines'
    // profits (销售POS明细视图) to the cent.
    static const QList<FinanceTotalSum> sums = {
        {1, false, "进货订单主表", "订单金额", "开单日期", ""},
        {2, true, "进货主表", "应付金额", "进货日期", ""},
        {3, false, "进货退货主表", "金额", "退货日期", ""},
        {4, true, "销售订单主表", "订单金额", "开单日期", ""},
        {5, false, "销售单据日汇总", "实收金额", "日期", ""},
        {8, true, "销售退货主表", "金额", "退货日期", ""},
        {7, false, "销售pos单据日汇总", "实收金额", "日期", ""},
        {9, false, "销售店日汇总", "销售利润", "日期", ""},
        {11, false, "销售pos店日汇总", "(销售金额)-(进货金额)", "日期", ""},
        {12, true, "销售退货店日汇总", "退货利润", "日期", ""},
        {13, true, "仓库领料主表", "领料金额", "业务日期", ""},
        {14, false, "仓库退料主表", "退料金额", "业务日期", ""},
        {15, false, "Zorvik_维护资料", "(人工收费)+(配件收费)+(上门服务费)", "完成日期", ""},
        {16, false, "Zorvik_维护资料", "利润", "完成日期", ""},
        {17, false, "财_收支主表", "金额", "日期", " and 收支=1"},
        {18, true, "财_收支主表", "金额", "日期", " and 收支=0"},
        {19, false, "仓库盘点主表", "盈亏金额", "盘点日期", " and 更新<>0"},
        {20, true, "生产管理主表", "成本总计", "生产日期", ""},
        {21, false, "库存金额汇总", "库存金额", nullptr, ""}, // as the postings keep it
        {22, false, "财_账户", "金额", nullptr, ""},
        // The rows of 供应商结算视图 and 客户结算视图 (the open items of suppliers and of
        // customers) in one pass over their table's unsettled amounts, per branch as the decision
        // centre reads them: so SQLite walks the index of those amounts (a plain sum took the
        // narrower unsettled index and read every row from the table).
        {25, true, "财_借贷表", "(贷款)-(结算金额)", nullptr, " and 单位编号1<>-1",
         " and 结算=0 group by shopid"},
        {24, false, "财_借贷表", "(借款)-(结算金额)", nullptr, " and 单位编号<>-1",
         " and 结算=0 group by shopid"},
        {26, false, "财_结账主表", "金额", "日期", " and 单号 like '%S%'"},
        {27, true, "财_结账主表", "金额", "日期", " and 单号 like '%F%'"},
        {28, false, "财_客户挂账", "借出金额", "业务日期", ""},
        // Each loan by its own kind (借贷类别 1 lent, 0 borrowed): its 结算金额 is what was
        // collected or repaid of that loan alone.
        {29, false, "财_借贷业务", "借出金额", "业务日期", " and 借贷类别<>0"},
        {30, false, "财_借贷业务", "(借出金额)-(结算金额)", nullptr, " and 借贷类别<>0"},
        {31, true, "财_借贷业务", "借入金额", "业务日期", " and 借贷类别=0"},
        {32, true, "财_借贷业务", "(借入金额)-(结算金额)", nullptr, " and 借贷类别=0"},
        {33, false, "Zorvik_业务主表", "金额", "输入日期", ""},
    };
    return sums;
}

QSet<QString> ExistingSources(Database &db)
{
    QSet<QString> all;
    for (QSql::TableType type : {QSql::Tables, QSql::Views})
        for (const QString &name : db.handle().tables(type))
            all.insert(name.toLower());
    return all;
}

QList<FinanceTotalRow> ComputeFinanceTotal(Database &db, const QDate &from, const QDate &to)
{
    ReadSnapshot snapshot(db);
    QList<FinanceTotalRow> rows;
    QSqlQuery named =
        db.exec(QStringLiteral("select 类别,业务名称,显示类别 from 财_业务总结 order by 类别"));
    while (db.next(named))
        rows.push_back({named.value(0).toInt(), named.value(1).toString(), named.value(2).toInt(),
                        Money(), Money()});
    const QSet<QString> existing = ExistingSources(db);
    const SqlParams days = Dialect::dayRangeParams(from, to);
    // The sums read together: of one source, date column and scope, in the order of their first.
    QList<QList<const FinanceTotalSum *>> passes;
    const auto together = [](const FinanceTotalSum &a, const FinanceTotalSum &b) {
        return qstrcmp(a.source, b.source) == 0 && qstrcmp(a.dateColumn, b.dateColumn) == 0 &&
               qstrcmp(a.scope, b.scope) == 0;
    };
    for (const FinanceTotalSum &sum : FinanceTotalSums()) {
        if (!existing.contains(QString::fromUtf8(sum.source).toLower()))
            continue;
        auto pass = std::find_if(passes.begin(), passes.end(),
                                 [&](const auto &sums) { return together(*sums.first(), sum); });
        if (pass == passes.end())
            passes.push_back({&sum});
        else
            pass->push_back(&sum);
    }
    for (const QList<const FinanceTotalSum *> &pass : passes) {
        const FinanceTotalSum &first = *pass.first();
        // In 1/10000 units, so that SQLite's floating decimals add up exactly.
        QStringList sums;
        for (const FinanceTotalSum *sum : pass) {
            QString amount = QStringLiteral("(%1)").arg(QString::fromUtf8(sum->amount));
            if (*sum->condition)
                amount = QStringLiteral("case when 1=1%1 then %2 else 0 end")
                             .arg(QString::fromUtf8(sum->condition), amount);
            sums << SqlSumInUnits(amount);
        }
        QString sql = QStringLiteral("select %1 from %2 where 1=1")
                          .arg(sums.join(u','), QString::fromUtf8(first.source));
        if (first.dateColumn)
            sql += QStringLiteral(" and ") + Dialect::dayRange(QString::fromUtf8(first.dateColumn));
        sql += QString::fromUtf8(first.scope);
        QSqlQuery figures = db.exec(sql, first.dateColumn ? days : SqlParams());
        QList<Money> amounts(pass.size());
        while (db.next(figures))
            for (int i = 0; i < pass.size(); ++i)
                amounts[i] += Money::fromUnits(figures.value(i).toLongLong());
        for (int i = 0; i < pass.size(); ++i)
            for (FinanceTotalRow &row : rows)
                if (row.row == pass[i]->row)
                    (pass[i]->credit ? row.credit : row.debit) = amounts[i];
    }
    return rows;
}

FinanceTotal::FinanceTotal(Session &session, DataModule &dm, Messages &messages)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_rows(dm.Connection1())
{
    m_rows.setFieldType(QStringLiteral("借方金额"), kReportMoney);
    m_rows.setFieldType(QStringLiteral("贷方金额"), kReportMoney);
}

void FinanceTotal::Open()
{
    from = m_session.MonthStartDate;
    to = m_session.CurrentDate;
    m_all.clear();
    m_label.clear();
    showRows();
}

bool FinanceTotal::Query(const std::function<void()> &showFigures)
{
    const auto shown = [&] {
        showRows();
        if (showFigures)
            showFigures();
    };
    try {
        m_all = ComputeFinanceTotal(*m_dm.Connection1(), from, to);
    } catch (const std::exception &error) {
        m_all.clear();
        shown();
        m_messages.ShowError(error);
        return false;
    }
    m_label = QStringLiteral("【开始日期：%1-结束日期：%2】").arg(dayText(from), dayText(to));
    shown();
    m_messages.ShowInfo(dayText(from) + QStringLiteral(" 至 ") + dayText(to) +
                        QStringLiteral(" 的财务业务数据汇总成功！"));
    return true;
}

void FinanceTotal::Show(Shown shown)
{
    m_shown = shown;
    showRows();
}

QList<FinanceTotalRow> FinanceTotal::shownRows() const
{
    QList<FinanceTotalRow> shown;
    for (const FinanceTotalRow &row : m_all)
        if (m_shown == Shown::All || row.displayClass == int(m_shown) - 1)
            shown << row;
    return shown;
}

Money FinanceTotal::debit() const
{
    Money total;
    for (const FinanceTotalRow &row : shownRows())
        total += row.debit;
    return total;
}

Money FinanceTotal::credit() const
{
    Money total;
    for (const FinanceTotalRow &row : shownRows())
        total += row.credit;
    return total;
}

void FinanceTotal::showRows()
{
    // The table's rows with this run's figures bound into the select: nothing is written.
    QString debits, credits;
    SqlParams params;
    for (const FinanceTotalRow &row : m_all) {
        const QString n = QString::number(row.row);
        debits += QStringLiteral(" when %1 then cast(:d%1 as NUMERIC(19,4))").arg(n);
        credits += QStringLiteral(" when %1 then cast(:c%1 as NUMERIC(19,4))").arg(n);
        params.insert(u'd' + n, row.debit.toSqlText());
        params.insert(u'c' + n, row.credit.toSqlText());
    }
    const auto figure = [](const QString &cases) {
        return cases.isEmpty() ? QStringLiteral("cast(0 as NUMERIC(19,4))")
                               : QStringLiteral("case 类别%1 end").arg(cases);
    };
    QString sql =
        QStringLiteral("select 类别,case 显示类别 when 0 then '业务总计' when 1 then "
                       "'利润总计' else '资产总计' end as 统计类别,业务名称,%1 as 借方金额,"
                       "%2 as 贷方金额,显示类别 from 财_业务总结 where 1=1")
            .arg(figure(debits), figure(credits));
    // Before the first 查询 the grid stays empty.
    if (m_all.isEmpty())
        sql += QStringLiteral(" and 1=0");
    if (m_shown != Shown::All) {
        sql += QStringLiteral(" and 显示类别=:shown");
        params.insert(QStringLiteral("shown"), int(m_shown) - 1);
    }
    m_dm.RunSql(m_rows, sql + QStringLiteral(" order by 显示类别,类别"), params);
}

PrintJob FinanceTotal::printJob()
{
    static const char *const titles[] = {"查询全部项目报表", "所有业务报表", "经营利润报表",
                                         "所有资产报表"};
    PrintJob job;
    job.templateName = QStringLiteral("财务业务汇总表");
    job.data = {{QStringLiteral("财务业务汇总"), DatasetSource(&m_rows)}};
    job.variables = {
        variable("标题", m_session.CompanyName + QString::fromUtf8(titles[int(m_shown)])),
        variable("开始日期", dayText(from)),
        variable("结束日期", dayText(to)),
        variable("结余总额", MoneyText(balance())),
        variable("借方总额", MoneyText(debit())),
        variable("贷方总额", MoneyText(credit())),
    };
    return job;
}
