#pragma once

#include "common/routines/editions.h"
#include "common/routines/installation.h"
#include "common/routines/messages.h"
#include "core/data/database.h"

// Ferrix's rules: the industry edition (一般数据表.bbid) that QOLN applies at its next start.
class EditionSwitch {
public:
    EditionSwitch(Installation installation, Messages &messages);
    // One button per edition (Editions()), top to bottom in code order, captioned by its name.
    // What a switch to `edition` says afterwards.
    static QString SwitchedText(const Edition &edition);

    // Window shown: opens the local settings file. False, with the reason shown, when it
    // cannot.
    bool Show();
    // Writes the choice's code into every row of 一般数据表 and says so; false (the reason
    // shown) when it cannot be written.
    bool Switch(const Edition &edition);

private:
    Installation m_installation;
    Messages &m_messages;
    DatabasePtr m_local;
};
