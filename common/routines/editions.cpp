/*
 * Holds one fixed table of code and name pairs and searches it from start to end in either
 * direction, so the list and both lookups cannot disagree.
 */
#include "common/routines/editions.h"

#include <algorithm>

const QList<Edition> &Editions()
{
    static const QList<Edition> editions{
        {0, QStringLiteral("所有功能")},       {1, QStringLiteral("进销存财务")},
        {2, QStringLiteral("工厂企业管理")},   {3, QStringLiteral("零售批发行业版")},
        {4, QStringLiteral("服装销售版")},     {5, QStringLiteral("水果行业销售版")},
        {6, QStringLiteral("电脑公司特别版")}, {7, QStringLiteral("出租车行管理版")},
    };
    return editions;
}

QString EditionNameOf(int code)
{
    // Editions() hands back the same static list on every call, so both iterators belong to one
    // container and the match outlives the search.
    const auto found = std::find_if(Editions().begin(), Editions().end(),
                                    [code](const Edition &e) { return e.code == code; });
    return found == Editions().end() ? QString() : found->name;
}

int EditionCodeOf(const QString &name)
{
    const auto found = std::find_if(Editions().begin(), Editions().end(),
                                    [&name](const Edition &e) { return e.name == name; });
    return found == Editions().end() ? -1 : found->code;
}
