/*
 * Checks how the reseller's details are shown, validated and saved, and how the logo file is
 * replaced. The tests call ResellerDetails directly and then read the local settings tables and
 * the logo file themselves, so a result does not rest on what the object reports. Show comes first
 * in each test, before any Save or ReplaceLogo. Refused and failed calls are judged by comparing
 * the stored state with a copy taken beforehand.
 */
#include "common/routines/connection_rules.h"
#include "tests/tools/tool_settings_fixture.h"
#include "tools/velmor/reseller_details.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace {

using ResellerField = ResellerDetails::Field;

class ResellerDetailsTest : public ToolSettingsFixture {
protected:
    void SetUp() override
    {
        LocalSettings settings;
        settings.type = Lan;
        makeLocalSettings(settings);
        // The five columns get different texts, so a field filled from the wrong column is
        // noticed.
        local->exec(QStringLiteral("update dlzl set 代理名称='星河', 交流园地='http://x.cn', "
                                   "联系电话='1', 联系地址='路', 联系QQ='2' where 编号=2"));
    }
    QStringList dlzl()
    {
        // The columns stand in the order name, site, phone, address, QQ; the tests build their
        // expected lists in the same order.
        QSqlQuery row = local->exec(QStringLiteral(
            "select 代理名称,交流园地,联系电话,联系地址,联系QQ from dlzl where 编号=2"));
        row.next();
        return {row.value(0).toString(), row.value(1).toString(), row.value(2).toString(),
                row.value(3).toString(), row.value(4).toString()};
    }
    QString type()
    {
        return local->scalar(QStringLiteral("select type from 一般数据表 where 编号=1")).toString();
    }
    QByteArray logoBytes() const
    {
        QFile file(installation.images() + QStringLiteral("/logo.bmp"));
        // A logo that is missing or cannot be opened gives empty bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(ResellerDetailsTest, ShowsTheResellerRowAndTheTypeAsAVersion)
{
    ResellerDetails details(installation, messages);
    ASSERT_TRUE(details.Show()); // without a logo file too
    EXPECT_EQ(details.title(), QStringLiteral("星河软件OEM程序"));
    const ResellerFields &f = details.fields();
    EXPECT_EQ(QStringList({f.name, f.site, f.phone, f.address, f.qq}), dlzl());
    EXPECT_EQ(f.version, QStringLiteral("局域网版"));
}

// Each check in its order, while every later field is wrong too; nothing is written until all
// pass. 互联网 and an empty type are shown as they are and must be chosen again.
TEST_F(ResellerDetailsTest, ChecksInOrderThenSavesBothRowsAsTyped)
{
    // The quotes in these values must reach the table unchanged, which the comparison after the
    // successful save proves.
    const ResellerFields valid{
        QStringLiteral("老王's \"店\""), QStringLiteral("http://w.cn/?a='1'"),
        QStringLiteral("0571"),          QStringLiteral("西湖路'1号"),
        QStringLiteral("123"),           QStringLiteral("单机版")};
    using Wrong = void (*)(ResellerFields &);
    const struct {
        Wrong wrong;
        ResellerField field;
        const char *message;
    } checks[] = {
        {[](ResellerFields &f) { f.name.clear(); }, ResellerField::Name, "请输入你的公司名字!"},
        {[](ResellerFields &f) { f.site.clear(); }, ResellerField::Site,
         "请输入你的网站地址或你的网上名片地址!"},
        {[](ResellerFields &f) { f.phone.clear(); }, ResellerField::Phone, "请输入你的联系电话！"},
        {[](ResellerFields &f) { f.address.clear(); }, ResellerField::Address,
         "请输入你的联系地址!"},
        {[](ResellerFields &f) { f.qq.clear(); }, ResellerField::QQ, "请输入你的联系QQ号码！"},
        {[](ResellerFields &f) { f.version = QStringLiteral("互联网版"); }, ResellerField::Version,
         "请选择你要DIY的版本！"},
        {[](ResellerFields &f) { f.version = QStringLiteral("版"); }, ResellerField::Version,
         "请选择你要DIY的版本！"},
    };
    ResellerDetails details(installation, messages);
    ASSERT_TRUE(details.Show());
    const QStringList before = dlzl();
    for (std::size_t i = 0; i < std::size(checks); ++i) {
        ResellerFields fields = valid;
        // Spoils the fields from the last check back to check i. For i = 2 it applies 6, 5, 4, 3
        // and 2, so name and site stay valid and the phone message must come first. Checks 5 and 6
        // both set the version; going backwards lets check i have the last word. The test against
        // i comes before the decrement takes effect in the body, so the unsigned counter also ends
        // properly at i = 0.
        for (std::size_t later = std::size(checks); later-- > i;)
            checks[later].wrong(fields);
        ResellerField focus = ResellerField::None;
        EXPECT_FALSE(details.Save(fields, &focus)) << i;
        EXPECT_EQ(messages.shown.last(), QString::fromUtf8(checks[i].message)) << i;
        EXPECT_EQ(focus, checks[i].field) << i;
    }
    // Seven refused saves have left both rows alone.
    EXPECT_EQ(dlzl(), before);
    EXPECT_EQ(type(), Lan);

    ASSERT_TRUE(details.Save(valid));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("修改资料成功输入~!"));
    EXPECT_EQ(dlzl(), QStringList({valid.name, valid.site, valid.phone, valid.address, valid.qq}));
    // The type was Lan until now, so this shows that the chosen version 单机版 was stored as a type.
    EXPECT_EQ(type(), StandAlone);
}

TEST_F(ResellerDetailsTest, BothRowsOrNeitherAreSaved)
{
    ResellerDetails details(installation, messages);
    ASSERT_TRUE(details.Show());
    const QStringList before = dlzl();
    // Only the table holding the type refuses updates, while dlzl still accepts them. The new name
    // could therefore remain if the two rows were not saved as one unit.
    local->execDirect(QStringLiteral("create trigger refuse before update on 一般数据表 begin "
                                     "select raise(abort, 'refused'); end"));
    // Starting from the fields shown keeps all five texts filled, so the save gets past the checks
    // and reaches the trigger.
    ResellerFields fields = details.fields();
    fields.name = QStringLiteral("新名");
    fields.version = QStringLiteral("单机版");
    EXPECT_FALSE(details.Save(fields));
    EXPECT_EQ(dlzl(), before);
}

// The logo takes the new picture's bytes in one step; a file that is no picture, or the logo
// itself, leaves it as it was.
TEST_F(ResellerDetailsTest, TheLogoIsReplacedInOneStepOrKept)
{
    ResellerDetails details(installation, messages);
    ASSERT_TRUE(details.Show());
    QDir().mkpath(installation.images());
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(details.logoFile(), "BMP"));
    const QByteArray logo = logoBytes();

    // Choosing the current logo counts as success. Emptying or removing the target before reading
    // the source would lose the picture here.
    EXPECT_TRUE(details.ReplaceLogo(details.logoFile()));
    EXPECT_EQ(logoBytes(), logo);

    const QString text = dir.filePath(QStringLiteral("note.bmp"));
    QFile note(text);
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    // The name ends in .bmp but the content is plain text, so the refusal has to come from the
    // content.
    note.write("not a picture");
    note.close();
    EXPECT_FALSE(details.ReplaceLogo(text));
    EXPECT_EQ(logoBytes(), logo);

    const QString blue = dir.filePath(QStringLiteral("blue.bmp"));
    // Size and colour both differ from the red logo, so the old bytes cannot pass for the new
    // ones.
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(blue, "BMP"));
    EXPECT_TRUE(details.ReplaceLogo(blue));
    QFile chosen(blue);
    ASSERT_TRUE(chosen.open(QIODevice::ReadOnly));
    EXPECT_EQ(logoBytes(), chosen.readAll());
    // No further file, such as a partly written copy, may stay listed beside the logo.
    EXPECT_EQ(QDir(installation.images()).entryList(QDir::Files),
              QStringList{QStringLiteral("logo.bmp")});
}

} // namespace
