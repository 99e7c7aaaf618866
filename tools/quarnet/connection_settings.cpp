/*
 * Loads the connection data of this computer, checks what the operator typed and writes it back.
 * Show comes first: it opens the settings file and remembers the edition code and the default
 * server name, which Save later relies on. Save refuses at the first check that fails, tries the
 * server through the injected probe, and writes only after that. Each refusal leaves a field for
 * the window to focus.
 */
#include "tools/quarnet/connection_settings.h"

#include "common/routines/connection_rules.h"
#include "common/routines/editions.h"
#include "common/routines/program_settings.h"
#include "core/data/db_error.h"
#include "tools/common/tool_settings.h"

namespace {

constexpr int ServerNameTypingLimit = 25;

} // namespace

QString ProbeConnection(const ConnectionSpec &server)
{
    try {
        // The opened database is not kept, so the connection ends with this statement.
        Database::open(server);
    } catch (const std::exception &error) {
        const QString reason = QString::fromUtf8(error.what());
        // An empty answer means connected, so an error without text must still give something: the
        // question mark keeps it a failure.
        return reason.isEmpty() ? QStringLiteral("?") : reason;
    }
    return {};
}

ConnectionSettings::ConnectionSettings(Installation installation, Messages &messages,
                                       ConnectionProbe probe)
    : m_installation(std::move(installation))
    , m_messages(messages)
    , m_probe(std::move(probe))
{
}

const QStringList &ConnectionSettings::Types()
{
    static const QStringList types{StandAlone, Lan, Internet};
    return types;
}

bool ConnectionSettings::ServerNameAccepted(const QString &type, const QString &before,
                                            const QString &after)
{
    // With the limit of 25, going from 25 to 26 characters is refused. A stored name of 30 may
    // shrink to 29, still over the limit, but may not grow to 31.
    return type == StandAlone || after.size() <= ServerNameTypingLimit ||
           after.size() <= before.size();
}

bool ConnectionSettings::Show()
{
    m_defaultServerName = ProgramSettings::read(m_installation).defaultServerName;
    m_local = OpenToolSettings(m_installation, m_messages);
    if (!m_local)
        return false;
    try {
        const LocalSettings row = LocalSettingsFile::read(*m_local);
        m_edition = row.bbid;
        // The values follow the member order of ConnectionFields. The empty braces stand at the
        // password, so the stored one does not reach the window.
        m_fields = {EditionNameOf(row.bbid), row.type, row.web1, {}, row.web2, row.web4, row.web5};
        m_title = ResellerName(*m_local) + QStringLiteral("软件数据库连接程序");
    } catch (const std::exception &error) {
        m_messages.Inform(OperatorText(error), ToolInfoCaption);
        return false;
    }
    return true;
}

bool ConnectionSettings::shows(Field field) const
{
    // Judged by the values Show loaded, not by what is typed since, so a box does not vanish while
    // it is being filled.
    switch (field) {
    case Field::Login:
        return m_fields.login.isEmpty();
    case Field::Catalog:
        return m_fields.catalog.isEmpty();
    case Field::Company:
        return m_fields.company.isEmpty();
    default:
        return true;
    }
}

bool ConnectionSettings::connectsOrAccepted(const ConnectionFields &fields)
{
    // The maintenance database is on every server, also before Tessel has made the catalog
    // there: trying it tests the server, the login and the password.
    ConnectionSpec server =
        postgresAt(fields.server, MaintenanceDatabaseName, fields.login, fields.password);
    server.connectTimeoutSeconds = ConnectionProbeTimeoutSeconds;
    QString reason = m_probe(server);
    if (reason.isEmpty())
        return true;
    // Save has already refused an empty password. That matters here, because every string contains
    // the empty one and the reason would then be dropped each time.
    if (reason.contains(fields.password))
        reason.clear(); // the engine's text never shows the password
    // AskYesNoIsNo is true when the operator answers no, so the negation makes a yes store the
    // data in spite of the failed connection.
    return !m_messages.AskYesNoIsNo(
        QStringLiteral("用输入的连接资料连不上服务器“%1”，QOLN将不能启动。").arg(fields.server) +
        (reason.isEmpty() ? QString() : QStringLiteral("\n原因：") + reason.trimmed()) +
        QStringLiteral("\n是否仍然保存这些连接资料？"));
}

bool ConnectionSettings::Save(const ConnectionFields &fields, Field *focus)
{
    const auto refuse = [&](Field field, const QString &message) {
        return RefuseSave(m_messages, focus, field, message);
    };
    // QOLN knows three deployment types; any other text would stop its next start.
    if (!Types().contains(fields.type))
        return refuse(Field::Type, QStringLiteral("请选择合适的版本~!"));
    // A stand-alone computer is its own server: the server boxes do not matter to it.
    const bool server = fields.type != StandAlone;
    if (fields.company.isEmpty())
        return refuse(Field::Company, QStringLiteral("请输入用户软件名称~!"));
    if (server && fields.server.isEmpty())
        return refuse(Field::Server, QStringLiteral("请输入IP~!"));
    if (server && fields.login.isEmpty())
        return refuse(Field::Login, QStringLiteral("请输入用户账号~!"));
    if (fields.catalog.isEmpty())
        return refuse(Field::Catalog, QStringLiteral("请输入数据名~!"));
    // Show must have run, as the name compared here comes from the program settings it read.
    if (fields.server == m_defaultServerName && fields.type == Internet)
        return refuse(
            Field::Server,
            QStringLiteral("互联网版不能用默认的服务器“%1”作为访问线路，请输入服务器的地址~!")
                .arg(m_defaultServerName));
    if (server && fields.password.isEmpty())
        return refuse(Field::Password, QStringLiteral("密码不能为空，请输入密码~!"));
    // The trial comes last, so the operator waits for a slow server only once the quick checks
    // have passed. The question has already been put there, so a no sets the focus without another
    // message.
    if (server && !connectsOrAccepted(fields)) {
        if (focus)
            *focus = Field::Server;
        return false;
    }

    const int edition = EditionCodeOf(fields.edition);
    // The edition box accepts free text. A name without a code gives a negative number, and the
    // code last loaded or saved is then written back.
    const int bbid = edition >= 0 ? edition : m_edition;
    ConnectionFields stored = fields;
    try {
        // The row is read again because the fields kept from Show have no password. With an empty
        // password box, web3 is taken from the row, while a typed value replaces it.
        if (!server) {
            // Empty server boxes keep the row's values, ready for a switch back.
            const LocalSettings row = LocalSettingsFile::read(*m_local);
            for (auto [typed, kept] :
                 {std::pair{&stored.server, row.web1}, std::pair{&stored.login, row.web2},
                  std::pair{&stored.password, row.web3}})
                if (typed->isEmpty())
                    *typed = kept;
        }
        m_local->exec(
            QStringLiteral("update 一般数据表 set web1=:w1, web2=:w2, web3=:w3, web4=:w4, "
                           "web5=:w5, type=:type, bbid=:bbid where 编号=1"),
            {{"w1", stored.server},
             {"w2", stored.login},
             {"w3", stored.password},
             {"w4", stored.catalog},
             {"w5", stored.company},
             {"type", stored.type},
             {"bbid", bbid}});
    } catch (const std::exception &error) {
        // No box is to blame for a failed write, so the focus field is None.
        return refuse(Field::None, OperatorText(error));
    }
    // Updated only after the write, so a later save with an unknown edition name keeps the code
    // that is really stored.
    m_edition = bbid;
    m_messages.Inform(QStringLiteral("连接资料成功输入~!"), ToolInfoCaption);
    return true;
}
