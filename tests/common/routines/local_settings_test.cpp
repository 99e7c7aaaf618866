#include "common/routines/local_settings.h"
#include "tests/support/test_databases.h"

#include <QSqlIndex>

#include <gtest/gtest.h>

namespace {

// The local file is SQLite whichever engine the account sets use. 财_借贷表 and 基本资料 stand
// in for line tables here: what matters is that each is copied from its account-set twin.
TEST(ScratchTables, FollowTheirTwinsDefinitionAndKeepCurrentLines)
{
    DatabasePtr local = openEmptyDatabase(Engine::SQLite);
    // A copy made before its twin gained a key column, holding lines of an unsaved bill.
    local->execDirect(QStringLiteral("CREATE TABLE 财_借贷表 (单号 VARCHAR(15) NOT NULL)"));
    local->execDirect(QStringLiteral("insert into 财_借贷表 (单号) values ('old')"));
    const QStringList twins = {QStringLiteral("财_借贷表"), QStringLiteral("基本资料")};
    const auto rows = [&](const char *table) {
        return local->scalar(QStringLiteral("select count(*) from ") + QString::fromUtf8(table))
            .toInt();
    };

    LocalSettingsFile::createScratchTables(*local, twins);
    EXPECT_EQ(rows("财_借贷表"), 0);
    EXPECT_EQ(local->handle().primaryIndex(QStringLiteral("财_借贷表")).fieldName(0),
              QStringLiteral("自动编号"));
    EXPECT_EQ(rows("基本资料"), 0); // a missing one is made

    local->exec(QStringLiteral("insert into 财_借贷表 (单号) values ('new')"));
    LocalSettingsFile::createScratchTables(*local, twins);
    EXPECT_EQ(rows("财_借贷表"), 1);
}

} // namespace
