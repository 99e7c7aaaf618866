#pragma once

#include "core/app/installation.h"
#include "core/app/messages.h"
#include "core/data/database.h"

#include <array>

// One button of the switch: its caption, the edition code it writes and what it says after.
struct EditionChoice {
    QString caption;
    int code;
    QString message;
};

// Ferrix's rules: the industry edition (一般数据表.bbid) that QOLN applies at its next start.
class EditionSwitch {
public:
    EditionSwitch(Installation installation, Messages &messages);
    // The four buttons, top to bottom.
    static const std::array<EditionChoice, 4> &Choices();

    // Window shown: opens the local settings file. False, with the reason shown, when it
    // cannot.
    bool Show();
    // Writes the choice's code into every row of 一般数据表 and says so; false (the reason
    // shown) when it cannot be written.
    bool Switch(const EditionChoice &choice);

private:
    Installation m_installation;
    Messages &m_messages;
    DatabasePtr m_local;
};
