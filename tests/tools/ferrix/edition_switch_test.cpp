#include "tests/tools/tool_settings_fixture.h"
#include "tools/ferrix/edition_switch.h"

namespace {

// Every row of 一般数据表 gets the button's code; each button says which edition it set.
using EditionSwitchTest = ToolSettingsFixture;

TEST_F(EditionSwitchTest, EachButtonWritesItsCodeIntoEveryRow)
{
    makeLocalSettings({});
    local->exec(QStringLiteral("insert into 一般数据表(编号, bbid) values (5, 0)"));

    EditionSwitch editions(installation, messages);
    ASSERT_TRUE(editions.Show());
    // Every edition an installation can have, the one a new installation has (0) too.
    const QList<int> codes{0, 1, 2, 3, 4, 5, 6, 7};
    QList<int> offered;
    for (const Edition &edition : Editions())
        offered << edition.code;
    ASSERT_EQ(offered, codes);
    for (const Edition &edition : Editions()) {
        ASSERT_TRUE(editions.Switch(edition));
        EXPECT_EQ(messages.log.last().text,
                  QStringLiteral("软件类别更改为") + edition.name + QStringLiteral("成功~!"));
        EXPECT_EQ(messages.log.last().caption, QStringLiteral("提示信息"));
        QSqlQuery rows = local->exec(QStringLiteral("select bbid from 一般数据表"));
        int count = 0;
        while (rows.next() && ++count)
            EXPECT_EQ(rows.value(0).toInt(), edition.code);
        EXPECT_EQ(count, 2);
    }
    EXPECT_EQ(EditionNameOf(0), QStringLiteral("所有功能"));
}

TEST_F(EditionSwitchTest, AMissingSettingsFileIsToldAndTheToolDoesNotRun)
{
    EditionSwitch editions(installation, messages);
    EXPECT_FALSE(editions.Show());
    EXPECT_EQ(messages.shown.size(), 1);
}

} // namespace
