#include "bench/service_records_data.h"

void fillServiceRecords(Database &db)
{
    db.execDirect(
        QStringLiteral("update Zorvik_业务跟进 set 完成=1,顾客态度='满意',跟进日期=业务日期 "
                       "where 自动编号%2=0"));
    db.execDirect(
        QStringLiteral("insert into Zorvik_维护利润(单号,员工,利润,补助,日期,操作员,备注) "
                       "select f.业务单号,1,t.利润,2,f.业务日期,1000,'公车' from Zorvik_业务跟进 f "
                       "join Zorvik_维护资料 t on t.维护单号=f.业务单号 where f.完成=1"));
    if (db.engine() == Engine::PostgreSQL) {
        for (const char *table : {"Zorvik_业务跟进", "Zorvik_维护利润"})
            db.execDirect(QStringLiteral("ANALYZE ") + QString::fromUtf8(table));
    } else {
        db.execDirect(QStringLiteral("ANALYZE"));
    }
}
