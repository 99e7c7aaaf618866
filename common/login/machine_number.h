#pragma once

#include "common/routines/messages.h"
#include "core/data/database.h"

#include <optional>

// Document numbers hold the machine number in two digits.
inline constexpr int HighestMachineNo = 99;

// This computer's machine number in the account set. The computers are registered in jywjh by
// a stable identifier; a computer seen for the first time gets the largest number + 1 (1 in
// an empty register). A stand-alone installation is always machine 1. The number is written
// to the local settings (comid) when `local` is given. Returns std::nullopt, registering
// nothing, when a new computer would get a number above 99 (the message has been shown).
std::optional<int> AssignMachineNo(Database &accountSet, Database *local, const QString &computerId,
                                   const QString &deploymentType, Messages &messages);

// Shown when the register is full.
inline const QString MachineRegisterFullText = QStringLiteral(
    "本账套登记的电脑已达99台，不能再为本机分配机器号，请在操作员权限中删除不再使用的电脑后重试!");
