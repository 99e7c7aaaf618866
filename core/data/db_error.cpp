#include "core/data/db_error.h"

#include "core/data/program_fault.h"

#include <QStringList>
#include <QtDebug>

namespace {

const QString ProgramFaultText =
    QStringLiteral("操作没有完成：程序内部出错。请关闭此窗口后重新打开再试；"
                   "仍然出错时请与系统管理员联系。");

QString kindText(DbError::Kind kind)
{
    using Kind = DbError::Kind;
    switch (kind) {
    case Kind::UniqueViolation:
        return QStringLiteral("要保存的编号或名称已经存在，数据没有保存。");
    case Kind::ValueTooLong:
        return QStringLiteral("输入的文字超过了允许的长度，数据没有保存。");
    case Kind::NumericOutOfRange:
        return QStringLiteral("输入的数值超出了允许的范围，数据没有保存。");
    case Kind::NotNull:
        return QStringLiteral("有必须填写的内容没有填写，数据没有保存。");
    case Kind::ForeignKey:
        return QStringLiteral("数据与其他资料相关联（引用的资料不存在或仍被使用），数据没有保存。");
    case Kind::SerializationFailure:
        return QStringLiteral("其他用户正在同时修改这些数据，本次操作没有完成，请再试一次。");
    case Kind::Busy:
        return QStringLiteral("数据库正被其他用户或程序占用，本次操作没有完成，请稍后再试。");
    case Kind::ConnectionLost:
        return QStringLiteral("与数据库的连接已中断，本次操作没有完成，请在网络恢复后再试一次。");
    case Kind::OutcomeUnknown:
        return QStringLiteral("保存时与数据库的连接中断，不能确定数据是否已经保存。"
                              "请在网络恢复后查看数据是否已经保存，再决定是否重新输入。");
    case Kind::Damaged:
        return QStringLiteral("数据库文件已损坏或不是本系统的数据文件。");
    case Kind::NoAccess:
        // A disk that fails is often made read-only by the system: the same refusal as a file
        // without rights, and the likelier cause on a machine that worked until now.
        return QStringLiteral(
            "不能读写数据库文件，本次操作没有完成。数据库所在的磁盘或文件夹可能已变为"
            "只读（例如磁盘出错后，系统会把它设为只读），也可能没有读写它们的权限。"
            "请检查磁盘（出错的磁盘请先修复）以及文件和文件夹的权限，然后再试一次。");
    case Kind::DiskFull:
        return QStringLiteral("数据库所在磁盘的空间已满，本次操作没有完成，数据没有保存。"
                              "请清理磁盘空间后再试一次。");
    case Kind::DiskError:
        return QStringLiteral("数据库所在的磁盘读写出错，本次操作没有完成，数据没有保存。"
                              "请检查磁盘后再试一次。");
    case Kind::Other:
        break;
    }
    return QStringLiteral("数据库操作失败，本次操作没有完成。");
}

// The engine's first line, for the log, without what may quote the statement: PostgreSQL's "at or
// near" and "at character" parts and the lines after (LINE 1: with the statement and its values,
// DETAIL: with a key's value). Control characters (a NUL that cut the statement) go too.
QString detailLine(const QString &engineText)
{
    constexpr int longest = 160;
    QString line = engineText.trimmed().section(u'\n', 0, 0);
    if (line.startsWith(QStringLiteral("ERROR:")))
        line = line.mid(6);
    for (const QString &quoting :
         {QStringLiteral(" at or near "), QStringLiteral(" at character ")})
        line = line.section(quoting, 0, 0);
    line.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    line = line.trimmed();
    return line.size() > longest ? line.left(longest) + QStringLiteral("…") : line;
}

} // namespace

void LogEngineFailure(const DbError &error)
{
    if (const QString detail = detailLine(error.engineText()); !detail.isEmpty())
        qWarning().noquote() << "database:" << detail;
}

QString OperatorText(const std::exception &error)
{
    const auto *failure = dynamic_cast<const DbError *>(&error);
    if (const auto *fault = dynamic_cast<const ProgramFault *>(&error)) {
        qWarning().noquote() << "program fault:" << fault->engineText();
        return ProgramFaultText;
    }
    if (!failure || !failure->fromEngine()) {
        const QString text = QString::fromUtf8(error.what()).trimmed();
        // An empty box tells the operator nothing; say at least what happened to the action.
        if (text.isEmpty())
            return kindText(failure ? failure->kind() : DbError::Kind::Other);
        return text;
    }
    LogEngineFailure(*failure);
    return kindText(failure->kind());
}
