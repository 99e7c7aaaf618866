/*
 * Helpers for the set-up tools: a settings file that cannot be opened becomes an information box
 * and a null pointer, and the reseller's name is read trimmed.
 */
#include "tools/common/tool_settings.h"

#include "common/routines/local_settings.h"

DatabasePtr OpenToolSettings(const Installation &installation, Messages &messages)
{
    try {
        return LocalSettingsFile::open(installation);
    } catch (const LocalSettingsError &error) {
        messages.Inform(QString::fromUtf8(error.what()), ToolInfoCaption);
        return nullptr;
    }
}

QString ResellerName(Database &local)
{
    return local.scalar(QStringLiteral("select 代理名称 from dlzl where 编号=2"))
        .toString()
        .trimmed();
}
