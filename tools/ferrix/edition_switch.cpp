#include "tools/ferrix/edition_switch.h"

#include "core/data/db_error.h"
#include "core/data/transaction.h"
#include "tools/common/tool_settings.h"

EditionSwitch::EditionSwitch(Installation installation, Messages &messages)
    : m_installation(std::move(installation))
    , m_messages(messages)
{
}

const std::array<EditionChoice, 4> &EditionSwitch::Choices()
{
    static const std::array<EditionChoice, 4> choices{{
        {QStringLiteral("进销存财务版"), 1, QStringLiteral("软件类别更改进销存版本成功~!")},
        {QStringLiteral("企业进销财务版"), 2, QStringLiteral("软件类别更改企业销售版本成功~!")},
        {QStringLiteral("电脑公司特别版"), 6, QStringLiteral("软件类别更改电脑公司版本成功~!")},
        {QStringLiteral("出租车行管理版"), 7, QStringLiteral("软件类别更改出租车行管理版本成功~!")},
    }};
    return choices;
}

bool EditionSwitch::Show()
{
    m_local = OpenToolSettings(m_installation, m_messages);
    return m_local != nullptr;
}

bool EditionSwitch::Switch(const EditionChoice &choice)
{
    try {
        // Every row, as QOLN may read any of them.
        Transaction transaction(*m_local);
        m_local->exec(QStringLiteral("update 一般数据表 set bbid=:a"), {{"a", choice.code}});
        transaction.commit();
    } catch (const std::exception &error) {
        m_messages.Inform(OperatorText(error), ToolInfoCaption);
        return false;
    }
    m_messages.Inform(choice.message, ToolInfoCaption);
    return true;
}
