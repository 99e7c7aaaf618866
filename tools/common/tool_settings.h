#pragma once

#include "common/routines/installation.h"
#include "common/routines/messages.h"
#include "core/data/database.h"

// The caption of the set-up tools' information boxes (questions keep "操作提示").
inline const QString ToolInfoCaption = QStringLiteral("提示信息");

// The installation's local settings file, which the tools read and write while QOLN runs. Null,
// with the reason shown, when it cannot be opened (missing, damaged, out of reach).
DatabasePtr OpenToolSettings(const Installation &installation, Messages &messages);

// The reseller's name (dlzl row 2, 代理名称) that the tools put before their window titles.
QString ResellerName(Database &local);

// A save refused by a check or a failure: tells `message` and names the box to correct.
// False, so that a check reads "return RefuseSave(...)".
template <class Field>
bool RefuseSave(Messages &messages, Field *focus, Field field, const QString &message)
{
    messages.Inform(message, ToolInfoCaption);
    if (focus)
        *focus = field;
    return false;
}
