/*
 * Fills the notes, stored files and notices with rows computed from the row number alone, so that
 * repeated fills give the same data and the number of rows a text matches can be worked out
 * beforehand. Rows are only added, so the caller must first see that the tables are empty. On
 * PostgreSQL the statistics are taken last, when all rows are in.
 */
#include "bench/office_data.h"

#include "bench/goods_data.h"

#include <QDate>

void fillOfficeData(Database &db, int notes, int files, int notices)
{
    const QDate last(2026, 6, 30);
    insertGeneratedRows(
        db, QStringLiteral("日常记录"),
        {"日期", "类别", "标题", "经手人", "完成", "事务", "联系", "备注", "shopid"}, notes,
        [&](int i) -> QVariantList {
            // Row 1805 is dated 5 days before the last date, 25 June 2026, as 1805 % 1800 = 5; the
            // oldest possible date is 27 July 2021. The number in 联系 is padded to eight digits, so
            // row 42 gets 13800000042.
            return {last.addDays(-(i % 1800)),
                    i % 2 ? QStringLiteral("信息") : QStringLiteral("送货"),
                    QStringLiteral("客户%1公司").arg(i % 5000),
                    1000,
                    i % 3 == 0 ? 1 : 0,
                    QStringLiteral("送货上门安装调试第%1单").arg(i),
                    QStringLiteral("138%1").arg(i, 8, 10, QChar(u'0')),
                    i % 97 == 0 ? QStringLiteral("罕见备注") : QString(),
                    i % 5 + 1};
        });
    insertGeneratedRows(db, QStringLiteral("filedepot"),
                        {"filetype", "filename", "filesize", "savetime", "userid", "censor", "note",
                         "type", "showall", "shopid", "filecontents"},
                        files, [&](int i) -> QVariantList {
                            // Row 63 gets 64 KB, row 64 starts again at 1 KB and row 999 gets 1
                            // MB. The filesize text and the contents both come from this value, so
                            // they agree.
                            const int bytes = i % 1000 == 999 ? 1024 * 1024 : 1024 * (1 + i % 64);
                            return {i % 2 ? QStringLiteral("WORD文档")
                                          : QStringLiteral("Excel表格"),
                                    QStringLiteral("文档%1.%2").arg(i).arg(i % 2 ? "doc" : "xls"),
                                    QStringLiteral("%1KB").arg(bytes / 1024),
                                    QDateTime(last.addDays(-(i % 1000)), QTime(0, 0)),
                                    1000 + i % 10,
                                    i % 7 == 0 ? 1 : 0,
                                    QStringLiteral("备注%1").arg(i % 100),
                                    QStringLiteral("类别%1").arg(i % 20),
                                    i % 10 == 0 ? 1 : 0,
                                    1,
                                    QByteArray(bytes, char('a' + i % 26))};
                        });
    insertGeneratedRows(db, QStringLiteral("Zorvik_公告表"), {"日期", "公告", "公开", "shopid"},
                        notices, [&](int i) -> QVariantList {
                            // 公开 and shopid both follow from i % 5, so the public notices are
                            // exactly those of branch 1.
                            return {last.addDays(-(i % 1800)), QStringLiteral("公告第%1号").arg(i),
                                    i % 5 == 0 ? 1 : 0, i % 5 + 1};
                        });
    // Until autovacuum comes round, fresh rows have no statistics: a word in many notes was
    // then planned on guesses and searched in 0.6-0.9 s instead of 2 ms, in some runs only.
    if (db.engine() == Engine::PostgreSQL)
        db.execDirect(QStringLiteral("ANALYZE 日常记录, 日常短词, filedepot, Zorvik_公告表"));
}
