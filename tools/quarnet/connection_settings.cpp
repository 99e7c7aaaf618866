#include "tools/quarnet/connection_settings.h"

#include "core/app/connection_rules.h"
#include "core/app/program_settings.h"
#include "core/data/db_error.h"
#include "tools/common/tool_settings.h"

#include <algorithm>

namespace {

constexpr int ServerNameTypingLimit = 25;
// bbid of each edition, in the order of Editions().
constexpr int EditionCodes[] = {1, 2, 6};

} // namespace

ConnectionSettings::ConnectionSettings(Installation installation, Messages &messages)
    : m_installation(std::move(installation))
    , m_messages(messages)
{
}

const QStringList &ConnectionSettings::Editions()
{
    static const QStringList editions{QStringLiteral("通用进销存版"),
                                      QStringLiteral("企业进销存版"),
                                      QStringLiteral("电脑公司专业版")};
    return editions;
}

const QStringList &ConnectionSettings::Types()
{
    static const QStringList types{StandAlone, Lan, Internet};
    return types;
}

bool ConnectionSettings::ServerNameAccepted(const QString &type, const QString &before,
                                            const QString &after)
{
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
        const int index =
            int(std::find(std::begin(EditionCodes), std::end(EditionCodes), row.bbid) -
                std::begin(EditionCodes));
        m_fields = {Editions().value(index), row.type, row.web1, {}, row.web2, row.web4, row.web5};
        m_title = ResellerName(*m_local) + QStringLiteral("软件数据库连接程序");
    } catch (const std::exception &error) {
        m_messages.Inform(OperatorText(error), ToolInfoCaption);
        return false;
    }
    return true;
}

bool ConnectionSettings::shows(Field field) const
{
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

bool ConnectionSettings::Save(const ConnectionFields &fields, Field *focus)
{
    const auto refuse = [&](Field field, const QString &message) {
        return RefuseSave(m_messages, focus, field, message);
    };
    // QOLN knows three deployment types; any other text would stop its next start.
    if (!Types().contains(fields.type))
        return refuse(Field::Type, QStringLiteral("请选择合适的版本~!"));
    if (fields.company.isEmpty())
        return refuse(Field::Company, QStringLiteral("请输入用户软件名称~!"));
    if (fields.server.isEmpty())
        return refuse(Field::Server, QStringLiteral("请输入IP~!"));
    if (fields.login.isEmpty())
        return refuse(Field::Login, QStringLiteral("请输入用户账号~!"));
    if (fields.catalog.isEmpty())
        return refuse(Field::Catalog, QStringLiteral("请输入数据名~!"));
    if (fields.server == m_defaultServerName && fields.type == Internet)
        return refuse(
            Field::Server,
            QStringLiteral("互联网版不能用默认的服务器“%1”作为访问线路，请输入服务器的地址~!")
                .arg(m_defaultServerName));
    if (fields.password.isEmpty())
        return refuse(Field::Password, QStringLiteral("密码不能为空，请输入密码~!"));

    const qsizetype edition = Editions().indexOf(fields.edition);
    const int bbid = edition >= 0 ? EditionCodes[edition] : m_edition;
    try {
        m_local->exec(
            QStringLiteral("update 一般数据表 set web1=:w1, web2=:w2, web3=:w3, web4=:w4, "
                           "web5=:w5, type=:type, bbid=:bbid where 编号=1"),
            {{"w1", fields.server},
             {"w2", fields.login},
             {"w3", fields.password},
             {"w4", fields.catalog},
             {"w5", fields.company},
             {"type", fields.type},
             {"bbid", bbid}});
    } catch (const std::exception &error) {
        return refuse(Field::None, OperatorText(error));
    }
    m_edition = bbid;
    m_messages.Inform(QStringLiteral("连接资料成功输入~!"), ToolInfoCaption);
    return true;
}
