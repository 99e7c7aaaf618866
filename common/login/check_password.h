#pragma once

#include "core/data/database.h"

// True when `name` is an active (not disabled) operator whose password is `password` (an empty
// text stands for the default password). The stored text is compared trimmed. When it is in an
// older form (a legacy digest, or the empty initial password) it is replaced by an Argon2id
// string of the password in the same step. *operatorId receives the operator's 编号.
bool CheckPassword(Database &db, const QString &legacyPrefix, const QString &name,
                   const QString &password, int *operatorId = nullptr);
