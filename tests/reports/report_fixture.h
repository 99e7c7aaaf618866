#pragma once

#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "core/data/display_mask.h"
#include "reports/report_frame.h"
#include "schema/posting_service.h"
#include "tests/support/recorded_messages.h"
#include "tests/support/test_databases.h"

#include <gtest/gtest.h>

#include <QMap>

// An account set with warehouses 1 总仓 (branch 1) and 2 分仓'%_ (branch 2), goods 1 螺丝
// (五金, average cost 2), 2 螺母 (五金, disabled, average cost 3) and 3 垫片 (杂项), and an
// operator of branch 1 who sees every branch, on 11 June 2024.
class ReportFixture : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        business = openTestAccountSet(GetParam());
        business->exec(QStringLiteral(
            "insert into 仓库资料(仓库编号,仓库名字,shopid) values (2,'分仓''%_',2)"));
        business->exec(QStringLiteral(
            "insert into 商品资料(商品编号,品名,类别,平均价,单位,停用,上限,下限) values "
            "(1,'螺丝','五金',2,'个',0,10,5),(2,'螺母','五金',3,'只',1,0,0),"
            "(3,'垫片','杂项',1,'片',0,0,50)"));
        session.setClock(QDateTime(QDate(2024, 6, 11), QTime(10, 0)));
        session.CompanyName = QStringLiteral("测试公司");
        session.AllBranchesFlag = 1;
        session.CurrentBranchId = 1;
        session.CurrentBranchName = QStringLiteral("企业总部");
        dm = std::make_unique<DataModule>(session, business, openEmptyDatabase(Engine::SQLite));
    }
    void move(const char *number, QDateTime moment, int goods, int warehouse, int in, int out,
              int price, const char *type = "采购进仓")
    {
        PostingService(*business).addMovements(
            QString::fromLatin1(number), moment,
            {{goods, warehouse, Money::fromInt(in), Money::fromInt(out), Money::fromInt(price),
              QString::fromUtf8(type)}});
    }

    // Inserts the rows, each a parenthesised list of values of the columns.
    void insertRows(const char *table, const char *columns, const QStringList &rows)
    {
        business->exec(QStringLiteral("insert into %1(%2) values ")
                           .arg(QString::fromUtf8(table), QString::fromUtf8(columns)) +
                       rows.join(u','));
    }

    std::unique_ptr<ReportFrame> open(const ReportMember &member)
    {
        auto frame = std::make_unique<ReportFrame>(session, *dm, messages, member);
        frame->Open();
        return frame;
    }
    // The field's values as texts (numbers in their shortest form), sorted unless `ordered`.
    static QStringList values(ReportFrame &frame, const char *field, bool ordered = false)
    {
        frame.ReadAll();
        QStringList all;
        for (int row = 0; row < frame.rows().recordCount(); ++row) {
            const QVariant value = frame.rows().valueAt(row, QString::fromUtf8(field));
            const std::optional<Money> number = Money::fromValue(value);
            all << (value.isNull() ? QStringLiteral("null")
                    : number       ? PlainNumberText(*number)
                                   : value.toString());
        }
        if (!ordered)
            all.sort();
        return all;
    }

    // Every footer of the frame's member against the listed rows: a count counts them, a sum
    // adds up the field over them.
    static void expectFootersOfTheListedRows(ReportFrame &frame)
    {
        frame.ReadAll();
        for (const ReportColumn &column : frame.member().columns) {
            if (column.footer == ReportFooter::None)
                continue;
            SCOPED_TRACE(column.field.toStdString());
            Money listed;
            for (int row = 0; row < frame.rows().recordCount(); ++row)
                listed += column.footer == ReportFooter::Count
                              ? Money::fromInt(1)
                              : Money::fromValue(frame.rows().valueAt(row, column.field))
                                    .value_or(Money());
            EXPECT_EQ(frame.footer(column.field), listed);
        }
    }

    // Every group row of the member's first group field against the listed rows of its group:
    // each summary counts them or adds up its field over them.
    static void expectGroupRowsOfTheListedRows(ReportFrame &frame)
    {
        frame.ReadAll();
        const QString field = frame.member().groups.value(0);
        const QList<ReportMember::Summary> &summaries = frame.member().summaries;
        QMap<QString, QList<Money>> groups;
        for (int row = 0; row < frame.rows().recordCount(); ++row) {
            QList<Money> &sums = groups[frame.rows().valueAt(row, field).toString()];
            sums.resize(summaries.size());
            for (int i = 0; i < summaries.size(); ++i)
                sums[i] += summaries[i].kind == ReportFooter::Count
                               ? Money::fromInt(1)
                               : Money::fromValue(frame.rows().valueAt(row, summaries[i].column))
                                     .value_or(Money());
        }
        for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
            QStringList texts;
            for (int i = 0; i < summaries.size(); ++i)
                texts << FormatMask(summaries[i].mask, group.value()[i]);
            EXPECT_EQ(frame.groupSummary({field}, {group.key()}), texts.join(QStringLiteral(", ")))
                << group.key().toStdString();
        }
    }

    DatabasePtr business;
    Session session;
    RecordedMessages messages;
    std::unique_ptr<DataModule> dm;
};
