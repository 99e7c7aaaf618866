#include "tests/tools/tool_settings_fixture.h"
#include "tools/ferrix/edition_switch.h"

namespace {

// Every row of 一般数据表 gets the button's code; each button says its own message.
using EditionSwitchTest = ToolSettingsFixture;

TEST_F(EditionSwitchTest, EachButtonWritesItsCodeIntoEveryRow)
{
    makeLocalSettings({});
    local->exec(QStringLiteral("insert into 一般数据表(编号, bbid) values (5, 0)"));

    EditionSwitch editions(installation, messages);
    ASSERT_TRUE(editions.Show());
    const struct {
        int code;
        const char *message;
    } expected[] = {{1, "软件类别更改进销存版本成功~!"},
                    {2, "软件类别更改企业销售版本成功~!"},
                    {6, "软件类别更改电脑公司版本成功~!"},
                    {7, "软件类别更改出租车行管理版本成功~!"}};
    ASSERT_EQ(EditionSwitch::Choices().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        ASSERT_TRUE(editions.Switch(EditionSwitch::Choices()[i]));
        EXPECT_EQ(messages.log.last().text, QString::fromUtf8(expected[i].message));
        EXPECT_EQ(messages.log.last().caption, QStringLiteral("提示信息"));
        QSqlQuery rows = local->exec(QStringLiteral("select bbid from 一般数据表"));
        int count = 0;
        while (rows.next() && ++count)
            EXPECT_EQ(rows.value(0).toInt(), expected[i].code);
        EXPECT_EQ(count, 2);
    }
}

TEST_F(EditionSwitchTest, AMissingSettingsFileIsToldAndTheToolDoesNotRun)
{
    EditionSwitch editions(installation, messages);
    EXPECT_FALSE(editions.Show());
    EXPECT_EQ(messages.shown.size(), 1);
}

} // namespace
