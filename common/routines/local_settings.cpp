/*
 * Opens, creates and updates this computer's SQLite file, whose settings are row 1 of 一般数据表. open
 * and create return the connection that the other methods take as an argument; the class keeps no
 * connection itself. A new file gets its schema, then the scratch tables, then its initial values.
 * Opening an existing file leaves the scratch tables as they are, so bringing those up to date
 * takes a separate call to createScratchTables.
 */
#include "common/routines/local_settings.h"

#include "common/routines/connection_rules.h"
#include "common/routines/database_file.h"
#include "common/routines/owner_only.h"
#include "core/data/db_error.h"
#include "core/data/sql_name.h"
#include "core/data/transaction.h"
#include "schema/schema_builder.h"

#include <QFile>
#include <QSqlRecord>

// Each name is also the key by which createScratchTables looks up a definition, so it has to match
// the twin's name exactly.
const QStringList &LocalSettingsFile::scratchTables()
{
    static const QStringList tables = {
        QStringLiteral("进货订单明细"),    QStringLiteral("进货明细"),
        QStringLiteral("进货退货明细"),    QStringLiteral("销售订单明细"),
        QStringLiteral("销售明细"),        QStringLiteral("销售退货明细"),
        QStringLiteral("企业销售明细"),    QStringLiteral("pos销售"),
        QStringLiteral("业务报价表"),      QStringLiteral("仓库进仓明细"),
        QStringLiteral("仓库盘点明细"),    QStringLiteral("仓库调拨明细"),
        QStringLiteral("仓库领料明细"),    QStringLiteral("仓库退料明细"),
        QStringLiteral("产品报损溢明细"),  QStringLiteral("产品拆分明细"),
        QStringLiteral("产品组装明细"),    QStringLiteral("生产管理明细"),
        QStringLiteral("成品配方明细"),    QStringLiteral("成品计算明细"),
        QStringLiteral("Zorvik_销售明细"), QStringLiteral("财_结算明细"),
        QStringLiteral("财_收支明细"),     QStringLiteral("客户业务往来"),
        QStringLiteral("临时重量计算表"),
    };
    return tables;
}

DatabasePtr LocalSettingsFile::open(const Installation &installation)
{
    const DatabaseFile file = DatabaseFile::localSettings(installation);
    // SQLite by default creates a missing file on opening, so the file is checked before
    // Database::open runs.
    if (const QString why = file.whyUnusable(); !why.isEmpty())
        throw LocalSettingsError(why.toStdString());
    try {
        DatabasePtr local = Database::open(sqliteAt(file.path()));
        // The local file is always SQLite; a file without its settings table is told so.
        const bool hasSettings =
            local
                ->scalar(QStringLiteral("select 1 from sqlite_master where type='table' and "
                                        "name=:t collate nocase"),
                         {{"t", QStringLiteral("一般数据表")}})
                .isValid();
        // This exception is not a DbError, so it passes the handler below and keeps its own
        // message.
        if (!hasSettings)
            throw LocalSettingsError(
                file.wrongContent(QStringLiteral("本机设置文件 %1 中没有设置表“一般数据表”。")
                                      .arg(file.path()))
                    .toStdString());
        // The result is dropped: the statement only proves that the table can be read and has its
        // 编号 column. A table without row 1 passes here and is refused later by read.
        local->exec(QStringLiteral("select 编号 from 一般数据表 where 编号=1"));
        return local;
    } catch (const DbError &error) {
        throw LocalSettingsError(file.problem(error).toStdString());
    }
}

DatabasePtr LocalSettingsFile::create(const Installation &installation,
                                      const LocalSettings &initial)
{
    const QString path = installation.localSettingsFile();
    // Database::open makes the new file owner-only: it holds the database login.
    if (!MakeOwnerOnlyFolder(installation.pritFiles()) || QFile::exists(path))
        throw LocalSettingsError(QStringLiteral("不能建立本机设置文件 %1").arg(path).toStdString());
    DatabasePtr local = Database::open(sqliteAt(path));
    SchemaBuilder::createLocalSettings(*local);
    createScratchTables(*local);
    // write is an update, which changes nothing when row 1 is absent, so the schema step has to
    // have supplied that row.
    write(*local, initial);
    return local;
}

LocalSettings LocalSettingsFile::read(Database &local)
{
    QSqlQuery row = local.exec(QStringLiteral("select * from 一般数据表 where 编号=1"));
    if (!local.next(row))
        throw LocalSettingsError("本机设置文件中没有设置记录。");
    const auto text = [&](const char *name) { return row.value(QLatin1String(name)).toString(); };
    // A null or non-numeric value becomes 0, not the default in LocalSettings: a null comid reads
    // as 0 although the struct starts it at 1.
    const auto number = [&](const char *name) { return row.value(QLatin1String(name)).toInt(); };
    LocalSettings s;
    s.web1 = text("web1");
    s.web2 = text("web2");
    s.web3 = text("web3");
    s.web4 = text("web4");
    s.web5 = text("web5");
    s.web6 = text("web6");
    s.type = text("type");
    s.bbid = number("bbid");
    s.comid = number("comid");
    s.postmid = number("postmid");
    s.posdyid = number("posdyid");
    s.posdycs = number("posdycs");
    s.bankid = number("bankid");
    s.wareid = number("wareid");
    s.cusid = number("cusid");
    return s;
}

void LocalSettingsFile::write(Database &local, const LocalSettings &s)
{
    // Replaces all fifteen values at once, so a caller changing a few should start from what read
    // returned; defaults left in the struct would overwrite the stored ones.
    local.exec(
        QStringLiteral("update 一般数据表 set web1=:w1, web2=:w2, web3=:w3, web4=:w4, web5=:w5, "
                       "web6=:w6, type=:type, bbid=:bbid, comid=:comid, postmid=:postmid, "
                       "posdyid=:posdyid, posdycs=:posdycs, bankid=:bankid, wareid=:wareid, "
                       "cusid=:cusid where 编号=1"),
        {{"w1", SqlText(s.web1)},
         {"w2", SqlText(s.web2)},
         {"w3", SqlText(s.web3)},
         {"w4", SqlText(s.web4)},
         {"w5", SqlText(s.web5)},
         {"w6", SqlText(s.web6)},
         {"type", SqlText(s.type)},
         {"bbid", s.bbid},
         {"comid", s.comid},
         {"postmid", s.postmid},
         {"posdyid", s.posdyid},
         {"posdycs", s.posdycs},
         {"bankid", s.bankid},
         {"wareid", s.wareid},
         {"cusid", s.cusid}});
}

void LocalSettingsFile::setDeploymentType(Database &local, const QString &type)
{
    // Updates one column, so the other settings stay as stored without a read and write of the
    // whole row.
    local.exec(QStringLiteral("update 一般数据表 set type=:a where 编号=1"), {{"a", type}});
}

void LocalSettingsFile::setMachineNo(Database &local, int machineNo)
{
    local.exec(QStringLiteral("update 一般数据表 set comid=:a where 编号=1"), {{"a", machineNo}});
}

QString LocalSettingsFile::resellerSite(Database &local)
{
    return local.scalar(QStringLiteral("select 交流园地 from dlzl where 编号=2")).toString();
}

void LocalSettingsFile::createScratchTables(Database &local)
{
    createScratchTables(local, scratchTables());
}

void LocalSettingsFile::createScratchTables(Database &local, const QStringList &tables)
{
    // The tables are rebuilt in one transaction, as SQLite can roll back DROP and CREATE too; a
    // failure halfway does not leave a table dropped but not remade.
    Transaction transaction(local);
    for (const QString &table : tables) {
        // A twin of its own in the local file (with columns the windows show) wins.
        QString definition = SchemaBuilder::localTableDefinition(table);
        if (definition.isEmpty())
            definition = SchemaBuilder::accountSetTableDefinition(table);
        // A name known to neither lookup is skipped without an error, and a later call makes the
        // table once a definition exists.
        if (definition.isEmpty())
            continue;
        const QString wanted = local.dialect().applyTokens(definition);
        // The local file is always SQLite, whose catalogue keeps each table's CREATE text.
        const QString stored =
            local
                .scalar(QStringLiteral("select sql from sqlite_master where type='table' and "
                                       "name=:t collate nocase"),
                        {{"t", table}})
                .toString();
        // The match is on exact text, so even a changed space in a definition empties the table.
        // SQLite leaves IF NOT EXISTS out of the text it stores, so a definition containing it
        // would never match and the table would be emptied on every call.
        if (stored == wanted)
            continue;
        // Made by an older version from another definition of its twin: its lines belong to
        // no saved bill, so it is dropped and made again.
        if (!stored.isEmpty())
            local.execDirect(QStringLiteral("DROP TABLE ") + SqlName(table));
        local.execDirect(wanted);
    }
    transaction.commit();
}
