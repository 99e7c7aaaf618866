/*
 * Declares the contact register's window, which adds only its own constructor to the shared
 * register window.
 */
#pragma once

#include "masterdata/organisation/contacts.h"
#include "masterdata/organisation/register_window.h"

// "联系记录": the contact register.
class TPhofrm : public RegisterWindow {
    Q_OBJECT
public:
    TPhofrm(Session &session, DataModule &dm, Messages &messages, Report &report,
            QWidget *parent = nullptr);
};
