/*
 * Reads and writes the reseller's row and the deployment type in the local settings database, and
 * replaces the logo file. Show() opens the database that Save() writes to, so it must have
 * succeeded before Save() is called; ReplaceLogo() works on files alone. Failures are told to the
 * operator through m_messages and returned as false.
 */
#include "tools/velmor/reseller_details.h"

#include "common/routines/owner_only.h"
#include "common/routines/whole_file.h"
#include "core/data/db_error.h"
#include "core/data/transaction.h"
#include "tools/common/tool_settings.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSqlQuery>

namespace {

// The database stores the type without this ending: Show() adds it and Save() cuts it off.
const QString VersionSuffix = QStringLiteral("版");

} // namespace

ResellerDetails::ResellerDetails(Installation installation, Messages &messages)
    : m_installation(std::move(installation))
    , m_messages(messages)
{
}

// Save() checks against this same list, so a version added here is accepted there too.
const QStringList &ResellerDetails::Versions()
{
    static const QStringList versions{QStringLiteral("单机版"), QStringLiteral("局域网版")};
    return versions;
}

QString ResellerDetails::logoFile() const
{
    return m_installation.images() + QStringLiteral("/logo.bmp");
}

bool ResellerDetails::Show()
{
    m_local = OpenToolSettings(m_installation, m_messages);
    if (!m_local)
        return false;
    try {
        QSqlQuery row = m_local->exec(QStringLiteral(
            "select 代理名称,交流园地,联系电话,联系地址,联系QQ from dlzl where 编号=2"));
        // Without a row 2 the five texts stay as they were, empty at first, and loading goes on.
        if (m_local->next(row))
            m_fields = {row.value(0).toString(), row.value(1).toString(), row.value(2).toString(),
                        row.value(3).toString(), row.value(4).toString(), {}};
        // Comes after the row, whose assignment empties the version. An empty type gives just "版",
        // which Save() refuses until a version is chosen.
        m_fields.version =
            m_local->scalar(QStringLiteral("select type from 一般数据表 where 编号=1")).toString() +
            VersionSuffix;
    } catch (const std::exception &error) {
        m_messages.Inform(OperatorText(error), ToolInfoCaption);
        return false;
    }
    return true;
}

bool ResellerDetails::ReplaceLogo(const QString &chosen)
{
    const QString target = logoFile();
    // Canonical paths resolve links and relative parts, so the logo is recognised however it was
    // reached and is not copied onto itself.
    if (QFileInfo(chosen).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return true;
    // Tests whether Qt can read the format, without decoding the whole picture. The bytes are then
    // copied unchanged, so logo.bmp may hold a format other than BMP.
    if (!QImageReader(chosen).canRead()) {
        m_messages.Inform(QStringLiteral("文件 %1 不是可以显示的图片，LOGO 没有更换。").arg(chosen),
                          ToolInfoCaption);
        return false;
    }
    QString error;
    // The new picture is written beside the logo and takes its name in one step: the logo is
    // never missing, whatever fails.
    const bool written =
        MakeOwnerOnlyFolder(m_installation.images()) &&
        WriteWholeFile(
            target,
            [&](const QString &part, QString *why) {
                QFile in(chosen);
                QFile out(part);
                // Comparing the bytes written with the source's size catches a short read as well
                // as a short write. flush() brings out write errors now, while they can still be
                // reported.
                if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) ||
                    out.write(in.readAll()) != in.size() || !out.flush()) {
                    *why =
                        in.error() != QFileDevice::NoError ? in.errorString() : out.errorString();
                    return false;
                }
                return true;
            },
            &error, OwnerOnlyFile);
    if (!written) {
        m_messages.Inform(QStringLiteral("不能更换 LOGO（%1）：%2").arg(target, error),
                          ToolInfoCaption);
        return false;
    }
    return true;
}

bool ResellerDetails::Save(const ResellerFields &fields, Field *focus)
{
    struct Required {
        const QString &value;
        Field field;
        const char *message;
    };
    // The order here is the order of refusal: with name and phone both empty, only the name is
    // reported.
    const Required required[] = {
        {fields.name, Field::Name, "请输入你的公司名字!"},
        {fields.site, Field::Site, "请输入你的网站地址或你的网上名片地址!"},
        {fields.phone, Field::Phone, "请输入你的联系电话！"},
        {fields.address, Field::Address, "请输入你的联系地址!"},
        {fields.qq, Field::QQ, "请输入你的联系QQ号码！"},
    };
    const auto refuse = [&](Field field, const QString &message) {
        return RefuseSave(m_messages, focus, field, message);
    };
    // Spaces alone count as empty, but the text is saved as typed, without trimming.
    for (const Required &check : required)
        if (check.value.trimmed().isEmpty())
            return refuse(check.field, QString::fromUtf8(check.message));
    if (!Versions().contains(fields.version))
        return refuse(Field::Version, QStringLiteral("请选择你要DIY的版本！"));

    try {
        // commit() comes after both updates, so an exception from either one skips it and ends in
        // the refusal below.
        Transaction transaction(*m_local);
        m_local->exec(
            QStringLiteral("update dlzl set 代理名称=:name, 交流园地=:site, 联系电话=:phone, "
                           "联系地址=:address, 联系QQ=:qq where 编号=2"),
            {{"name", fields.name},
             {"site", fields.site},
             {"phone", fields.phone},
             {"address", fields.address},
             {"qq", fields.qq}});
        // The version check above guarantees the ending, so cutting its one character is right:
        // "局域网版" is stored as "局域网".
        m_local->exec(QStringLiteral("update 一般数据表 set type=:type where 编号=1"),
                      {{"type", fields.version.chopped(VersionSuffix.size())}});
        transaction.commit();
    } catch (const std::exception &error) {
        // No single box is to blame for a failed write, hence Field::None.
        return refuse(Field::None, OperatorText(error));
    }
    // Taken over only after the commit, so after a failed save fields() and title() still give the
    // earlier values.
    m_fields = fields;
    m_messages.Inform(QStringLiteral("修改资料成功输入~!"), ToolInfoCaption);
    return true;
}
