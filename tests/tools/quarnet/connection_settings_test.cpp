#include "common/routines/connection_rules.h"
#include "common/routines/editions.h"
#include "tests/support/test_databases.h"
#include "tests/tools/tool_settings_fixture.h"
#include "tools/quarnet/connection_settings.h"

namespace {

using ConnectionField = ConnectionSettings::Field;

class ConnectionSettingsTest : public ToolSettingsFixture {
protected:
    void SetUp() override
    {
        LocalSettings settings;
        settings.type = Lan;
        settings.web1 = QStringLiteral("db-server:5433");
        settings.web2 = QStringLiteral("shop");
        settings.web3 = QStringLiteral("old secret");
        settings.web4 = QStringLiteral("QOSX");
        settings.web5 = QStringLiteral("星河");
        settings.web6 = QStringLiteral("remote");
        settings.bbid = 3;
        settings.comid = 7;
        makeLocalSettings(settings);
    }
    // Records the servers tried and answers as told, without connecting anywhere.
    ConnectionProbe probe()
    {
        return [this](const ConnectionSpec &server) {
            tried << server;
            return probeAnswer;
        };
    }

    QList<ConnectionSpec> tried;
    QString probeAnswer;
};

TEST_F(ConnectionSettingsTest, ShowsTheRowButNeverThePassword)
{
    ConnectionSettings settings(installation, messages, probe());
    ASSERT_TRUE(settings.Show());
    const ConnectionFields &f = settings.fields();
    EXPECT_EQ(f.edition, QStringLiteral("零售批发行业版")); // bbid 3
    EXPECT_EQ(f.type, Lan);
    EXPECT_EQ(f.server, QStringLiteral("db-server:5433"));
    EXPECT_EQ(f.password, QString());
    EXPECT_EQ(QStringList({f.login, f.catalog, f.company}), QStringList({"shop", "QOSX", "星河"}));
    // The login, catalog and company boxes stay hidden while they hold a value.
    for (ConnectionField field :
         {ConnectionField::Login, ConnectionField::Catalog, ConnectionField::Company})
        EXPECT_FALSE(settings.shows(field));

    // A new installation's edition (0) is offered by the name the other programs give it.
    local->exec(QStringLiteral("update 一般数据表 set bbid=0, web2='' where 编号=1"));
    ASSERT_TRUE(settings.Show());
    EXPECT_EQ(settings.fields().edition, QStringLiteral("所有功能"));
    EXPECT_TRUE(settings.shows(ConnectionField::Login));
}

// Each check in its order, while every later box is wrong too; the row is untouched until all
// pass. A type QOLN does not know is refused like an empty one.
TEST_F(ConnectionSettingsTest, ChecksInOrderLeaveTheRowUntouched)
{
    const ConnectionFields valid{{},
                                 Lan,
                                 QStringLiteral("db-server"),
                                 QStringLiteral("pw"),
                                 QStringLiteral("shop"),
                                 QStringLiteral("QOSX"),
                                 QStringLiteral("星河")};
    using Wrong = void (*)(ConnectionFields &);
    const struct {
        Wrong wrong;
        ConnectionField field;
        const char *message;
    } checks[] = {
        {[](ConnectionFields &f) { f.type.clear(); }, ConnectionField::Type, "请选择合适的版本~!"},
        {[](ConnectionFields &f) { f.type = QStringLiteral("广域网"); }, ConnectionField::Type,
         "请选择合适的版本~!"},
        {[](ConnectionFields &f) { f.company.clear(); }, ConnectionField::Company,
         "请输入用户软件名称~!"},
        {[](ConnectionFields &f) { f.server.clear(); }, ConnectionField::Server, "请输入IP~!"},
        {[](ConnectionFields &f) { f.login.clear(); }, ConnectionField::Login, "请输入用户账号~!"},
        {[](ConnectionFields &f) { f.catalog.clear(); }, ConnectionField::Catalog,
         "请输入数据名~!"},
        {[](ConnectionFields &f) {
             f.server = QStringLiteral("localhost");
             f.type = Internet;
         },
         ConnectionField::Server,
         "互联网版不能用默认的服务器“localhost”作为访问线路，请输入服务器的地址~!"},
        {[](ConnectionFields &f) { f.password.clear(); }, ConnectionField::Password,
         "密码不能为空，请输入密码~!"},
    };
    ConnectionSettings settings(installation, messages, probe());
    ASSERT_TRUE(settings.Show());
    const LocalSettings before = LocalSettingsFile::read(*local);
    for (std::size_t i = 0; i < std::size(checks); ++i) {
        ConnectionFields fields = valid;
        for (std::size_t later = std::size(checks); later-- > i;)
            checks[later].wrong(fields);
        ConnectionField focus = ConnectionField::None;
        EXPECT_FALSE(settings.Save(fields, &focus)) << i;
        EXPECT_EQ(messages.shown.last(), QString::fromUtf8(checks[i].message)) << i;
        EXPECT_EQ(messages.log.last().caption, QStringLiteral("提示信息")) << i;
        EXPECT_EQ(focus, checks[i].field) << i;
    }
    const LocalSettings after = LocalSettingsFile::read(*local);
    EXPECT_EQ(QStringList({after.web1, after.web3, after.type}),
              QStringList({before.web1, before.web3, before.type}));
}

// One row is written with exactly what was typed; bbid stays an integer, kept when no edition
// is chosen; the other columns stay as they were.
TEST_F(ConnectionSettingsTest, SaveWritesTheRowAsTyped)
{
    ConnectionSettings settings(installation, messages, probe());
    ASSERT_TRUE(settings.Show());
    ConnectionFields fields{{},
                            Internet,
                            QStringLiteral("shop.example.cn:6543"),
                            QStringLiteral("p'w\"; drop table dlzl; --"),
                            QStringLiteral("o'brien"),
                            QStringLiteral("qosx"),
                            QStringLiteral("王's 店")};
    ASSERT_TRUE(settings.Save(fields));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("连接资料成功输入~!"));
    // Tried first with the typed server, login and password, for a few seconds at most.
    ASSERT_EQ(tried.size(), 1);
    EXPECT_EQ(tried[0].host, QStringLiteral("shop.example.cn"));
    EXPECT_EQ(tried[0].port, 6543);
    EXPECT_EQ(tried[0].user, fields.login);
    EXPECT_EQ(tried[0].password, fields.password);
    EXPECT_EQ(tried[0].connectTimeoutSeconds, ConnectionProbeTimeoutSeconds);
    LocalSettings row = LocalSettingsFile::read(*local);
    EXPECT_EQ(QStringList({row.web1, row.web2, row.web3, row.web4, row.web5, row.type}),
              QStringList({fields.server, fields.login, fields.password, fields.catalog,
                           fields.company, fields.type}));
    EXPECT_EQ(row.bbid, 3);
    EXPECT_EQ(QStringList({row.web6, QString::number(row.comid)}), QStringList({"remote", "7"}));
    EXPECT_EQ(local->scalar(QStringLiteral("select typeof(bbid) from 一般数据表")).toString(),
              QStringLiteral("integer"));

    // Every edition, the one a new installation has (0) too, under its one name.
    for (const Edition &edition : Editions()) {
        fields.edition = edition.name;
        ASSERT_TRUE(settings.Save(fields));
        EXPECT_EQ(LocalSettingsFile::read(*local).bbid, edition.code);
    }
}

// A server setting is tried with the typed values before it is stored; one that does not
// connect is stored only when the operator says so, since QOLN would not start with it.
TEST_F(ConnectionSettingsTest, AServerThatDoesNotConnectIsStoredOnlyAfterAQuestion)
{
    // No server listens in an empty folder: the attempt fails at once, on this computer.
    const QString noServer = dir.filePath(QStringLiteral("nosocket")) + QStringLiteral(":5999");
    QDir().mkpath(dir.filePath(QStringLiteral("nosocket")));
    // A password no temporary folder's name can hold, so that finding it in the message means
    // the message gives it away.
    const QString password = QStringLiteral("口令#7");
    ConnectionSettings settings(installation, messages);
    ASSERT_TRUE(settings.Show());
    const ConnectionFields fields{{},
                                  Lan,
                                  noServer,
                                  password,
                                  QStringLiteral("shop"),
                                  QStringLiteral("QOSX"),
                                  QStringLiteral("星河")};
    messages.answers = {Messages::Answer::No};
    ConnectionField focus = ConnectionField::None;
    EXPECT_FALSE(settings.Save(fields, &focus));
    ASSERT_EQ(messages.asked.size(), 1);
    EXPECT_TRUE(messages.asked[0].startsWith(
        QStringLiteral("用输入的连接资料连不上服务器“%1”，QOLN将不能启动。").arg(noServer)));
    EXPECT_TRUE(messages.asked[0].endsWith(QStringLiteral("是否仍然保存这些连接资料？")));
    EXPECT_FALSE(messages.asked[0].contains(password));
    EXPECT_EQ(focus, ConnectionField::Server);
    EXPECT_EQ(LocalSettingsFile::read(*local).web1, QStringLiteral("db-server:5433"));

    messages.answers = {Messages::Answer::Yes};
    EXPECT_TRUE(settings.Save(fields));
    EXPECT_EQ(LocalSettingsFile::read(*local).web1, noServer);
}

// A server that answers to the typed login is stored without a question (the test cluster).
TEST_F(ConnectionSettingsTest, AServerThatConnectsIsStoredAtOnce)
{
    const ConnectionSpec cluster = testPgSpec(QString());
    if (cluster.host.isEmpty())
        GTEST_SKIP() << "no PostgreSQL test cluster";
    ConnectionSettings settings(installation, messages);
    ASSERT_TRUE(settings.Show());
    const QString server = cluster.host + u':' + QString::number(cluster.port);
    ASSERT_TRUE(settings.Save({{},
                               Lan,
                               server,
                               QStringLiteral("pw"),
                               cluster.user,
                               QStringLiteral("QOSX"),
                               QStringLiteral("星河")}))
        << messages.shown.join(u'\n').toStdString();
    EXPECT_TRUE(messages.asked.isEmpty());
    EXPECT_EQ(LocalSettingsFile::read(*local).web1, server);
}

// 单机 asks for no server, login or password and tries no connection; the row keeps the
// server values it held, ready for a switch back.
TEST_F(ConnectionSettingsTest, StandAloneNeedsNoServerBoxes)
{
    ConnectionSettings settings(installation, messages, probe());
    ASSERT_TRUE(settings.Show());
    ASSERT_TRUE(
        settings.Save({{}, StandAlone, {}, {}, {}, QStringLiteral("QOSX"), QStringLiteral("星河")}))
        << messages.shown.join(u'\n').toStdString();
    EXPECT_TRUE(tried.isEmpty());
    const LocalSettings row = LocalSettingsFile::read(*local);
    EXPECT_EQ(row.type, StandAlone);
    EXPECT_EQ(QStringList({row.web1, row.web2, row.web3}),
              QStringList({"db-server:5433", "shop", "old secret"}));
}

TEST(ConnectionSettingsServerName, TypingStopsAt25CharactersUnlessStandAlone)
{
    const QString limit(25, u'a');
    const struct {
        QString type, before, after;
        bool accepted;
    } cases[] = {
        {Lan, limit.left(24), limit, true},
        {Lan, limit, limit + u'a', false},
        {Internet, limit, limit + u'a', false},
        {StandAlone, limit, limit + u'a', true},
        // A longer name read from the settings stays and may be shortened.
        {Lan, limit + QStringLiteral("bbb"), limit + QStringLiteral("bb"), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConnectionSettings::ServerNameAccepted(c.type, c.before, c.after), c.accepted)
            << c.type.toStdString() << ' ' << c.after.size();
}

} // namespace
