#include "common/routines/subject_codes.h"

#include "core/data/sql_name.h"

#include <limits>

namespace {

// The parent of an item three levels below its top item is at least this long (5020101).
constexpr qint64 DeepestParent = 100001;

// The codes under `parent` run from its code + "01" to its code + "99" (a top item's from the
// class digit + "01"); the next is the largest taken in that range + 1, whatever parent the
// holder has now (an item moved elsewhere keeps its code), never past "99": the code would
// then fall into the next parent's range.
SubjectCode nextCodeIn(Database &db, qint64 rangeBase)
{
    const QVariant largest =
        db.scalar(QStringLiteral("select max(科目编号) from 财_会计科目 "
                                 "where 科目编号 between :first and :last"),
                  {{"first", rangeBase * 100 + 1}, {"last", rangeBase * 100 + 99}});
    const qint64 code = largest.isNull() ? rangeBase * 100 + 1 : largest.toLongLong() + 1;
    if (code % 100 == 0)
        return {0, QStringLiteral("最多99个同级科目，操作取消！")};
    // The column is a 32-bit integer on both engines.
    if (code > std::numeric_limits<qint32>::max())
        return {0, QStringLiteral("最多只可以开三级科目，只可以增加同级科目！")};
    return {code, {}};
}

bool holds(Database &db, const QString &table, const QString &column, qint64 code)
{
    if (!db.handle().tables().contains(table, Qt::CaseInsensitive))
        return false;
    return db.scalar(QStringLiteral("select count(*) from %1 where %2=:a")
                         .arg(SqlName(table), SqlName(column)),
                     {{"a", code}})
               .toInt() > 0;
}

} // namespace

SubjectCode NewSiblingSubjectCode(Database &db, qint64 parent)
{
    if (parent < 0)
        return {0, QStringLiteral("本项只能增加下级科目，操作取消！")};
    return nextCodeIn(db, parent);
}

SubjectCode NewTopSubjectCode(Database &db, int subjectClass)
{
    return nextCodeIn(db, subjectClass);
}

bool IsSubjectCodeUnder(qint64 code, qint64 parent, int subjectClass)
{
    const qint64 base = parent < 0 ? subjectClass : parent;
    return code >= base * 100 + 1 && code <= base * 100 + 99;
}

SubjectCode NewChildSubjectCode(Database &db, qint64 current, qint64 currentParent)
{
    if (currentParent >= DeepestParent)
        return {0, QStringLiteral("最多只可以开三级科目，只可以增加同级科目！")};
    return nextCodeIn(db, current);
}

QString SubjectDeletionRefusal(Database &db, qint64 code)
{
    const QVariant deletable =
        db.scalar(QStringLiteral("select 删除 from 财_会计科目 where 科目编号=:a"), {{"a", code}});
    if (code == 502 || code == 508 || deletable.toInt() == 0)
        return QStringLiteral("系统数据,不能删除或修改！");
    if (holds(db, QStringLiteral("财_收支明细"), QStringLiteral("类别"), code) ||
        holds(db, QStringLiteral("财_现金流量表"), QStringLiteral("类别编号"), code))
        return QStringLiteral("本会计科目已产生交易数据,不能删除!");
    if (holds(db, QStringLiteral("财_会计科目"), QStringLiteral("所属科目"), code))
        return QStringLiteral("本会计科目下有子目录,不能删除!");
    return {};
}
