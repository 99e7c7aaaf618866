#include "common/routines/data_module.h"

#include "core/data/sql_name.h"

// Keyset paging of long lists: the select of each page after the last row read, and of the rest
// of a list read at once.

namespace {

// " and (keys[from..to)) > (values[from..to))", or < descending. The first of them alone bounds
// the read as well: keys from two tables (or under a select the page wraps) give the engine no
// index range from the row comparison, and a later page would walk again from the list's start.
QString PastKeys(const QStringList &keys, const QStringList &values, int from, int to,
                 bool descending)
{
    const QStringList compared = keys.mid(from, to - from);
    const QStringList bounds = values.mid(from, to - from);
    QString sql;
    if (compared.size() > 1)
        sql += QStringLiteral(" and %1 %2 %3")
                   .arg(compared[0], descending ? QStringLiteral("<=") : QStringLiteral(">="),
                        bounds[0]);
    return sql + QStringLiteral(" and (%1) %2 (%3)")
                     .arg(compared.join(u','),
                          descending ? QStringLiteral("<") : QStringLiteral(">"),
                          bounds.join(u','));
}

// " and keys[i]=values[i]" for the first `heldKeys` keys: held equal, they name one row of the
// table walked first, so that the engine walks that row's rows along the index of the keys
// after them.
QString HeldKeys(const QStringList &keys, const QStringList &values, int heldKeys)
{
    QString sql;
    for (int i = 0; i < heldKeys; ++i)
        sql += QStringLiteral(" and %1=%2").arg(keys[i], values[i]);
    return sql;
}

QStringList AfterValues(int count)
{
    QStringList values;
    for (int i = 0; i < count; ++i)
        values << QStringLiteral(":after%1").arg(i);
    return values;
}

QString OrderedPage(const QString &sql, const QStringList &order, int limit, bool descending)
{
    const QString keys = descending ? order.join(QStringLiteral(" desc,")) + QStringLiteral(" desc")
                                    : order.join(u',');
    return sql + QStringLiteral(" order by %1 limit %2").arg(keys).arg(limit);
}

// The first row's held keys, as values: each found along the order of its own key alone with
// the keys before it held at theirs, so that no engine sorts a held row's rows to find them.
QStringList FirstHeldValues(const QString &select, const QStringList &keys,
                            const QStringList &fields, int heldKeys, bool descending)
{
    QStringList values;
    for (int i = 0; i < heldKeys; ++i)
        values << QStringLiteral("(select first_row.%1 from (%2 order by %3%4 limit 1) first_row)")
                      .arg(SqlName(fields[i]), select + HeldKeys(keys, values, i), keys[i],
                           descending ? QStringLiteral(" desc") : QString());
    return values;
}

// The page after the row bound as :after0, :after1, …, sorted by `order`.
QString PageAfter(const QString &select, const QStringList &keys, const QStringList &order,
                  bool after, int limit, bool descending, int heldKeys)
{
    QString sql = select;
    if (after) {
        const QStringList values = AfterValues(int(keys.size()));
        sql += HeldKeys(keys, values, heldKeys) +
               PastKeys(keys, values, heldKeys, int(keys.size()), descending);
    }
    return OrderedPage(sql, order, limit, descending);
}

QString PastHeld(const QString &select, const QStringList &keys, const QStringList &order,
                 int heldKeys, int limit, bool descending)
{
    return OrderedPage(select + PastKeys(keys, AfterValues(heldKeys), 0, heldKeys, descending),
                       order, limit, descending);
}

// The order a statement reading every remaining row sorts by. Newest first, the keys that could
// lead an index walk (the held ones and the first after them) are written so that none does
// (Dialect::unindexedOrderKey).
QStringList WholeReadOrder(const Dialect &dialect, QStringList keys, bool descending, int heldKeys)
{
    if (descending)
        for (int i = 0; i <= heldKeys && i < keys.size(); ++i)
            keys[i] = dialect.unindexedOrderKey(keys[i]);
    return keys;
}

} // namespace

QString DataModule::PageSelect(const QString &select, const QStringList &keys, bool after,
                               int limit, bool descending, int heldKeys)
{
    return PageAfter(select, keys, keys, after, limit, descending, heldKeys);
}

QString DataModule::PagePastHeldSelect(const QString &select, const QStringList &keys, int heldKeys,
                                       int limit, bool descending)
{
    return PastHeld(select, keys, keys, heldKeys, limit, descending);
}

QString DataModule::WithPageColumns(const QString &select, const QString &pageColumns,
                                    const QStringList &orderFields, bool descending)
{
    if (pageColumns.isEmpty())
        return select;
    // The outer order keeps the page's own: neither engine promises a subquery's order.
    QStringList order;
    for (const QString &field : orderFields)
        order << QStringLiteral("listed.") + SqlName(field) +
                     (descending ? QStringLiteral(" desc") : QString());
    return QStringLiteral("select listed.*,%1 from (%2) listed").arg(pageColumns, select) +
           (order.isEmpty() ? QString() : QStringLiteral(" order by ") + order.join(u','));
}

void DataModule::OpenPagedList(Dataset &list, const QString &select, const SqlParams &params,
                               const QStringList &keys, const QStringList &orderFields,
                               bool descending, int heldKeys, const QString &pageColumns)
{
    if (!list.keepsRowsOnFailedRead())
        list.close();
    list.setPaging(
        GoodsPageSize, orderFields,
        [select, params, keys, orderFields, descending, heldKeys, pageColumns,
         dialect = Connection1()->dialect()](const QVariantList &after, int limit) {
            Dataset::Page page{{}, params};
            // The rest of the list read at once. Not a list the dataset sorts again (no `after`),
            // nor one whose page columns are worked out outside, sorted again there by the fields:
            // keys no index gives inside would make either a second sort.
            const bool rest = limit == Dataset::AllRows && !after.isEmpty();
            const QStringList order = rest && pageColumns.isEmpty()
                                          ? WholeReadOrder(dialect, keys, descending, heldKeys)
                                          : keys;
            if (after.isEmpty() && heldKeys > 0) {
                // The first page holds the first row's keys as a later page the last row's.
                const QStringList first =
                    FirstHeldValues(select, keys, orderFields, heldKeys, descending);
                page.sql =
                    OrderedPage(select + HeldKeys(keys, first, heldKeys), order, limit, descending);
                page.rest = OrderedPage(select + PastKeys(keys, first, 0, heldKeys, descending),
                                        order, limit, descending);
            } else {
                page.sql =
                    PageAfter(select, keys, order, !after.isEmpty(), limit, descending, heldKeys);
                if (!after.isEmpty() && heldKeys > 0)
                    page.rest = PastHeld(select, keys, order, heldKeys, limit, descending);
                for (int i = 0; i < after.size(); ++i)
                    page.params.insert(QStringLiteral("after%1").arg(i), after[i]);
            }
            page.sql = WithPageColumns(page.sql, pageColumns, orderFields, descending);
            if (!page.rest.isEmpty())
                page.rest = WithPageColumns(page.rest, pageColumns, orderFields, descending);
            return page;
        });
    list.open();
}
