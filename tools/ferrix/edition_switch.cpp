/*
 * Stores the chosen industry edition in the local settings file. Show has to succeed before Switch
 * is called, because Switch uses the database pointer that Show leaves behind without checking it.
 */
#include "tools/ferrix/edition_switch.h"

#include "core/data/db_error.h"
#include "core/data/transaction.h"
#include "tools/common/tool_settings.h"

EditionSwitch::EditionSwitch(Installation installation, Messages &messages)
    : m_installation(std::move(installation))
    , m_messages(messages)
{
}

QString EditionSwitch::SwitchedText(const Edition &edition)
{
    return QStringLiteral("软件类别更改为%1成功~!").arg(edition.name);
}

bool EditionSwitch::Show()
{
    m_local = OpenToolSettings(m_installation, m_messages);
    return m_local != nullptr;
}

bool EditionSwitch::Switch(const Edition &edition)
{
    try {
        // Every row, as QOLN may read any of them.
        Transaction transaction(*m_local);
        m_local->exec(QStringLiteral("update 一般数据表 set bbid=:a"), {{"a", edition.code}});
        transaction.commit();
    } catch (const std::exception &error) {
        m_messages.Inform(OperatorText(error), ToolInfoCaption);
        return false;
    }
    // Told outside the try block, after the commit has returned, so success is not announced for a
    // failed write.
    m_messages.Inform(SwitchedText(edition), ToolInfoCaption);
    return true;
}
