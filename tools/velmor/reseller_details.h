#pragma once

#include "common/routines/installation.h"
#include "common/routines/messages.h"
#include "core/data/database.h"

#include <QStringList>

// The reseller's details as the window shows them (dlzl row 2) and the deployment type as its
// version box shows it (一般数据表.type + "版").
struct ResellerFields {
    QString name;    // 代理名称
    QString site;    // 交流园地
    QString phone;   // 联系电话
    QString address; // 联系地址
    QString qq;      // 联系QQ
    QString version; // "单机版" or "局域网版"
};

// Velmor's rules: the reseller's details, the logo Images/logo.bmp and the deployment type of
// the local settings file.
class ResellerDetails {
public:
    enum class Field { None, Name, Site, Phone, Address, QQ, Version };

    ResellerDetails(Installation installation, Messages &messages);
    // The versions the box offers; an installation typed otherwise must choose one to save.
    static const QStringList &Versions();

    // Window shown: loads the fields. False, with the reason shown, when the local settings
    // file cannot be read. A missing logo does not stop it.
    bool Show();
    const ResellerFields &fields() const { return m_fields; }
    QString title() const { return m_fields.name + QStringLiteral("软件OEM程序"); }
    QString logoFile() const;

    // Makes `chosen` the logo in one step: the logo stays as it was when the file is no
    // picture or cannot be copied (the reason shown). Choosing the logo itself keeps it.
    bool ReplaceLogo(const QString &chosen);
    // Checks in order, then writes the reseller row and the deployment type in one
    // transaction. False, with the message shown and `focus` naming the box to correct, when a
    // check refuses or the save fails.
    bool Save(const ResellerFields &fields, Field *focus = nullptr);

private:
    Installation m_installation;
    Messages &m_messages;
    DatabasePtr m_local;
    ResellerFields m_fields;
};
