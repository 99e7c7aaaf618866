#include "common/routines/data_module.h"

#include "core/data/db_error.h"
#include "core/data/sql_name.h"
#include "core/data/transaction.h"

namespace {

// Texts of up to two characters are answered by the goods' short grams: each goods has a row
// per distinct one- and two-character piece of its lower-cased name and mnemonic, and one for
// a barcode of that length (全码, compared exactly). lower() is the engine's own, the same
// folding as its case-insensitive LIKE.
const ShortGramIndex GoodsGrams{
    QStringLiteral("商品短词"),
    {QStringLiteral("序类别"), QStringLiteral("序品名"), QStringLiteral("序编号")},
    QStringLiteral("商品资料"),
    QStringLiteral("商品编号"),
    {}};
const QString ShortGramMatch =
    GoodsGrams.match() + QStringLiteral(" and (全码 is null or 全码=:code)");
// The grams of the register's remark and 规格 searches: one row per distinct one- and
// two-character piece of the lower-cased 备注 (种 0) and 规格 (种 1), carrying the goods' order
// keys.
const ShortGramIndex NoteGrams{
    QStringLiteral("商品备注短词"),
    {QStringLiteral("序类别"), QStringLiteral("序品名"), QStringLiteral("序编号")},
    QStringLiteral("商品资料"),
    QStringLiteral("商品编号"),
    QStringLiteral("种")};

} // namespace

bool ShortGramIndex::serves(const QString &text)
{
    const qsizetype length = text.toUcs4().size();
    return length > 0 && length <= MaxLength;
}

QString ShortGramIndex::join() const
{
    // Where the list's order is the row's key alone (the daily notes), the row is looked up by
    // an expression of the gram's copy of it: were the two one sort key, PostgreSQL could walk
    // the rows' key in the list's order and match the grams alongside, reading most of a
    // branch's rows for a text a few hundred rows hold, instead of walking the text's grams and
    // looking up each row. An order that starts with other keys leaves no such walk, and there
    // the plain join keeps the plans the goods and customer searches were measured with.
    const QString gramKey =
        orderColumns.size() == 1 ? orderColumns.last() + QStringLiteral("+0") : orderColumns.last();
    return QStringLiteral("%1 join %2 on %3=%4").arg(table, rowTable, rowKey, gramKey);
}

QString ShortGramIndex::match() const
{
    return kindColumn.isEmpty() ? QStringLiteral("词=lower(:gram)")
                                : QStringLiteral("词=lower(:gram) and %1=:kind").arg(kindColumn);
}

QString DataModule::GoodsTextCondition(const QString &text, SqlParams &params)
{
    // A "contains" test reads every goods row unless the engine's search index can answer it.
    // Lengths are counted in code points: a character outside the basic plane ("𠮷野" is two)
    // is one character, not two UTF-16 units.
    const Dialect &dialect = m_business->dialect();
    const qsizetype length = text.toUcs4().size();
    params.insert(QStringLiteral("code"), text);
    if (ShortGramIndex::serves(text) && hasShortGramIndex()) {
        params.insert(QStringLiteral("gram"), text);
        return QStringLiteral("商品编号 in (select 序编号 from 商品短词 where %1)")
            .arg(ShortGramMatch);
    }
    // "0" marks a goods without a barcode: it finds no goods by barcode.
    const QString barcode = text == u"0" ? QStringLiteral("1=0") : QStringLiteral("条形码=:code");
    QString contains = length >= 3 && hasGoodsSearchIndex()
                           ? dialect.indexedContainsFilter(QStringLiteral("商品搜索"),
                                                           QStringLiteral("商品编号"), text)
                           : QString();
    if (contains.isEmpty()) {
        contains = QStringLiteral("条码助记 %1 :part%2 or 品名 %1 :part%2")
                       .arg(dialect.caseInsensitiveLike(), Dialect::likeEscape());
        params.insert(QStringLiteral("part"), Dialect::likeContains(text));
    } else {
        params.insert(QStringLiteral("indexed"), Dialect::indexedContainsValue(text));
    }
    return QStringLiteral("(%1 or %2)").arg(barcode, contains);
}

QString DataModule::GoodsNamedSelect(const QString &text, SqlParams &params)
{
    params.insert(QStringLiteral("goodsName"), Dialect::likeContains(text));
    const QString like =
        QStringLiteral(" %1 :goodsName%2")
            .arg(m_business->dialect().caseInsensitiveLike(text), Dialect::likeEscape());
    if (ShortGramIndex::serves(text) && hasShortGramIndex()) {
        // Any goods whose name holds the text has that text among its name's grams, so the
        // barcode grams' exact test adds nothing, and leaving it out lets PostgreSQL answer
        // from the grams' key alone.
        params.insert(QStringLiteral("gram"), text);
        return QStringLiteral("select 序编号 from 商品短词 where %1 and 序品名%2")
            .arg(GoodsGrams.match(), like);
    }
    return QStringLiteral("select 商品编号 from 商品资料 where %1 and 品名%2")
        .arg(GoodsTextCondition(text, params), like);
}

namespace {

// One select of a goods list page: rows of `from` meeting `condition`, in the order of `keys`
// (the expressions of 类别, 品名, 商品编号 there).
struct GoodsListPart {
    QString from;
    QString condition;
    QStringList keys;

    QString page(const QString &columns, bool after, int limit) const
    {
        return DataModule::PageSelect(
            QStringLiteral("select %1 from %2 where %3").arg(columns, from, condition), keys, after,
            limit);
    }
};

// A longer text whose rarest character pair this many goods hold is walked along the short grams
// of that pair, like a short text: sorting every match would cost more than walking to a page.
constexpr int ManyMatches = 400;
// A pair is counted up to this many goods when the rarest of a text's pairs is looked for; one
// held by fewer than a quarter of that is rare enough to stop looking.
constexpr int GramCountLimit = 4000;
// At most this many of a text's pairs are counted.
constexpr int CountedPairs = 3;

// Opens a goods list of the union of its parts' rows, each part read a page at a time in the
// goods lists' order and the pages merged by it.
void openGoodsParts(Dataset &list, const QString &listed, const QList<GoodsListPart> &parts,
                    const SqlParams &values)
{
    list.close();
    list.setPaging(DataModule::GoodsPageSize,
                   {QStringLiteral("类别"), QStringLiteral("品名"), QStringLiteral("商品编号")},
                   [listed, values, parts](const QVariantList &after, int limit) {
                       Dataset::Page page{{}, values};
                       for (int i = 0; i < after.size(); ++i)
                           page.params.insert(QStringLiteral("after%1").arg(i), after[i]);
                       if (parts.size() == 1) {
                           page.sql = parts[0].page(listed, !after.isEmpty(), limit);
                           return page;
                       }
                       QStringList pages;
                       for (const GoodsListPart &part : parts)
                           pages << QStringLiteral("select * from (%1) part%2")
                                        .arg(part.page(listed, !after.isEmpty(), limit))
                                        .arg(pages.size());
                       page.sql =
                           pages.join(QStringLiteral(" union all ")) +
                           QStringLiteral(" order by 类别,品名,商品编号 limit %1").arg(limit);
                       return page;
                   });
    list.open();
}

} // namespace

void DataModule::OpenGoodsList(Dataset &list, const QString &columns, const QString &where,
                               const SqlParams &params, const QString &text, bool selective)
{
    SqlParams values = params;
    const QString listed = columns == u"*" ? QStringLiteral("商品资料.*") : columns;
    QList<GoodsListPart> parts;
    if (ShortGramIndex::serves(text) && hasShortGramIndex()) {
        // A short-gram row carries its goods' order keys, so the index hands the matches over
        // in the list's order and a page reads a page of rows, however many goods match.
        parts << GoodsListPart{GoodsGrams.join(),
                               QStringLiteral("%1 and (%2)").arg(ShortGramMatch, where),
                               GoodsGrams.orderColumns};
        values.insert(QStringLiteral("gram"), text);
        values.insert(QStringLiteral("code"), text);
    } else if (const TextPairs pairs = pairsToWalk(text); !pairs.pairs.isEmpty()) {
        // Every match holds each pair of the text's characters: walk the goods of its rarest
        // pair in the list's order, skip those lacking another pair (from the index alone) and
        // test the whole text on the rest. The barcode compares whole, so its goods come from
        // the barcode index, merged by the order keys. The tests are written so the planner
        // cannot estimate them (CASE … <> 0): it then walks the grams in order and stops at a
        // page instead of finding every match and sorting them.
        const QString like = m_business->dialect().caseInsensitiveLike();
        const QString contains = QStringLiteral("(条码助记 %1 :part%2 or 品名 %1 :part%2)")
                                     .arg(like, Dialect::likeEscape());
        QStringList others;
        for (qsizetype i = 1; i < pairs.pairs.size(); ++i) {
            const QString name = QStringLiteral("pair%1").arg(i);
            others << QStringLiteral("exists (select 1 from 商品短词 o where o.词=lower(:%1) and "
                                     "o.序类别=商品短词.序类别 and o.序品名=商品短词.序品名 and "
                                     "o.序编号=商品短词.序编号)")
                          .arg(name);
            values.insert(name, pairs.pairs[i]);
        }
        const QString heldPairs = others.isEmpty()
                                      ? QString()
                                      : QStringLiteral(" and (case when %1 then 1 else 0 end)<>0")
                                            .arg(others.join(QStringLiteral(" and ")));
        parts << GoodsListPart{GoodsGrams.join(),
                               QStringLiteral("词=lower(:gram)%1 and (%2) and (case when %3 then 1 "
                                              "else 0 end)<>0")
                                   .arg(heldPairs, where, contains),
                               GoodsGrams.orderColumns}
              << GoodsListPart{
                     QStringLiteral("商品资料"),
                     QStringLiteral("条形码=:code and (%1) and not %2").arg(where, contains),
                     {QStringLiteral("类别"), QStringLiteral("品名"), QStringLiteral("商品编号")}};
        values.insert(QStringLiteral("gram"), pairs.pairs.first());
        values.insert(QStringLiteral("code"), text);
        values.insert(QStringLiteral("part"), Dialect::likeContains(text));
    } else {
        GoodsListPart part{
            QStringLiteral("商品资料"),
            where,
            {QStringLiteral("类别"), QStringLiteral("品名"), QStringLiteral("商品编号")}};
        if (!text.isEmpty())
            part.condition += QStringLiteral(" and ") + GoodsTextCondition(text, values);
        // Ordering few matches by an expression keeps the planner from walking the category
        // index over every goods to find them.
        if (selective || !text.isEmpty())
            part.keys[0] += QStringLiteral("||''");
        parts << part;
    }
    openGoodsParts(list, listed, parts, values);
}

void DataModule::OpenGoodsNoteList(Dataset &list, GoodsNote note, const QString &where,
                                   const SqlParams &params, const QString &text,
                                   std::optional<int> number)
{
    SqlParams values = params;
    const QString column =
        note == GoodsNote::Remark ? QStringLiteral("备注") : QStringLiteral("规格");
    const QString contains =
        QStringLiteral("%1 %2 :part%3")
            .arg(column, m_business->dialect().caseInsensitiveLike(text), Dialect::likeEscape());
    values.insert(QStringLiteral("part"), Dialect::likeContains(text));
    if (number)
        values.insert(QStringLiteral("number"), *number);
    const QStringList order{QStringLiteral("类别"), QStringLiteral("品名"),
                            QStringLiteral("商品编号")};
    QList<GoodsListPart> parts;
    if (ShortGramIndex::serves(text) && HasSearchIndex(NoteGrams.table)) {
        // As the goods search's short texts: the grams hand the matches over in the list's
        // order, a page at a time, however many goods match and however few. The goods of a
        // number come from the key, merged by the order keys.
        parts << GoodsListPart{NoteGrams.join(),
                               QStringLiteral("%1 and (%2)").arg(NoteGrams.match(), where),
                               NoteGrams.orderColumns};
        values.insert(QStringLiteral("gram"), text);
        values.insert(QStringLiteral("kind"), note == GoodsNote::Remark ? 0 : 1);
        if (number)
            parts << GoodsListPart{
                QStringLiteral("商品资料"),
                QStringLiteral("商品编号=:number and (%1) and not (%2)").arg(where, contains),
                order};
    } else {
        // The goods are found through the column's own index (on SQLite its rows are far
        // smaller than the goods rows; on PostgreSQL a trigram index serves texts of three
        // characters or more), then read by number and sorted.
        QStringList keys = order;
        keys[0] += QStringLiteral("||''");
        parts << GoodsListPart{
            QStringLiteral("商品资料"),
            QStringLiteral("(%1) and 商品编号 in (select 商品编号 from 商品资料 "
                           "where %2%3)")
                .arg(where, contains, number ? QStringLiteral(" or 商品编号=:number") : QString()),
            keys};
    }
    openGoodsParts(list, QStringLiteral("商品资料.*"), parts, values);
}

namespace {

// A column name, plain or qualified by a table alias ("m.名字").
QString QualifiedColumn(const QString &column)
{
    QStringList parts = column.split(u'.');
    for (QString &part : parts)
        part = SqlName(part);
    return parts.join(u'.');
}

} // namespace

RegisterTextSearch CustomerTextSearch()
{
    RegisterTextSearch search;
    search.from = QStringLiteral("select * from Zorvik_客户资料");
    search.key = QStringLiteral("编号");
    search.textColumns = {QStringLiteral("拼音助记"), QStringLiteral("名称"),
                          QStringLiteral("联系人")};
    search.numberColumns = {QStringLiteral("卡号")};
    search.searchIndex = QStringLiteral("客户搜索");
    search.shortGrams = {
        QStringLiteral("客户短词"),
        {QStringLiteral("序类别"), QStringLiteral("序公私"), QStringLiteral("序编号")},
        QStringLiteral("Zorvik_客户资料"),
        QStringLiteral("编号"),
        QStringLiteral("种")};
    search.order = {QStringLiteral("类别"), QStringLiteral("公私"), QStringLiteral("编号")};
    return search;
}

RegisterTextSelect DataModule::TextSearchSelect(const RegisterTextSearch &search,
                                                const QString &text)
{
    RegisterTextSelect select;
    select.keys = search.order;
    const ShortGramIndex &grams = search.shortGrams;
    if (!select.keys.isEmpty() && ShortGramIndex::serves(text) && !grams.table.isEmpty() &&
        HasSearchIndex(grams.table)) {
        // The grams hand the matches over in the list's order, a page at a time, also when
        // none or few rows match.
        select.sql = QStringLiteral("select %1.* from %2 where %3")
                         .arg(grams.rowTable, grams.join(), grams.match());
        select.params = {{QStringLiteral("gram"), text}, {QStringLiteral("kind"), search.kind}};
        select.keys = grams.orderColumns;
        return select;
    }
    const Dialect &dialect = m_business->dialect();
    const QString like = dialect.caseInsensitiveLike();
    select.params.insert(QStringLiteral("text"), Dialect::likeContains(text));
    QStringList matches;
    const QString indexed =
        search.searchIndex.isEmpty() || !HasSearchIndex(search.searchIndex)
            ? QString()
            : dialect.indexedContainsFilter(search.searchIndex, QualifiedColumn(search.key), text);
    if (!indexed.isEmpty()) {
        // Only the search kind's columns of the index: "{名称 联系人} : \"text\"".
        matches << indexed;
        select.params.insert(QStringLiteral("indexed"),
                             QStringLiteral("{%1} : %2")
                                 .arg((search.textColumns + search.numberColumns).join(u' '),
                                      Dialect::indexedContainsValue(text)));
    }
    for (const QString &column : indexed.isEmpty() ? search.textColumns : QStringList())
        matches << QStringLiteral("%1 %2 :text%3")
                       .arg(QualifiedColumn(column), like, Dialect::likeEscape());
    for (const QString &column : indexed.isEmpty() ? search.numberColumns : QStringList())
        matches << QStringLiteral("cast(%1 as varchar(20)) like :text%2")
                       .arg(QualifiedColumn(column), Dialect::likeEscape());
    select.sql =
        QStringLiteral("%1 where (%2)").arg(search.from, matches.join(QStringLiteral(" or ")));
    // SQLite would test the trigram table's matches row by row while walking the order's index
    // over every row, so they are sorted instead. PostgreSQL weighs the trigram index's estimate
    // itself: it walks the order's index while the text is common (sorting ten thousand
    // "科技有" matches took ten times as long as walking the index) and sorts a rare text's few
    // matches.
    if (!select.keys.isEmpty() && !indexed.isEmpty())
        select.keys[0] += QStringLiteral("+0");
    return select;
}

void DataModule::OpenCustomerList(Dataset &list, const QString &text)
{
    const RegisterTextSearch search = CustomerTextSearch();
    RegisterTextSelect select = TextSearchSelect(search, text);
    OpenPagedList(list, select.sql + QStringLiteral(" and 停用=0"), select.params, select.keys,
                  search.order);
}

QString DataModule::PartiesNamedSelect(bool customers, const QString &text, SqlParams &params)
{
    params.insert(QStringLiteral("partyName"), Dialect::likeContains(text));
    const QString like =
        QStringLiteral("p.名称 %1 :partyName%2")
            .arg(m_business->dialect().caseInsensitiveLike(text), Dialect::likeEscape());
    if (!customers)
        return QStringLiteral("select p.编号 from 供货商资料 p where ") + like;
    const QString searchIndex = QStringLiteral("客户搜索");
    const QString indexed = HasSearchIndex(searchIndex)
                                ? m_business->dialect().indexedContainsFilter(
                                      searchIndex, QStringLiteral("p.编号"), text)
                                : QString();
    if (!indexed.isEmpty())
        params.insert(QStringLiteral("indexed"),
                      QStringLiteral("{名称} : ") + Dialect::indexedContainsValue(text));
    return QStringLiteral("select p.编号 from Zorvik_客户资料 p where %1%2")
        .arg(indexed.isEmpty() ? QString() : indexed + QStringLiteral(" and "), like);
}

DataModule::TextPairs DataModule::pairsToWalk(const QString &text)
{
    if (text.isEmpty() || !hasShortGramIndex())
        return {};
    // A text few goods hold (a barcode, a rare mnemonic) is sorted: walking the grams for it
    // would read most of a pair's grams. SQLite's trigram table counts a whole text in well
    // under a millisecond, so there it is counted before any pair; on PostgreSQL so is a text of
    // four characters or more, whose pairs say little about how many goods hold all of it
    // ("JSLS": each pair in a thousand goods or more, the text in 250). A shorter text's rarest
    // pair stands in for its count unless every pair counted reached the bound.
    const bool countFirst =
        m_business->engine() == Engine::SQLite || text.toUcs4().size() > CountedPairs;
    if (countFirst && !manyGoodsMatch(text))
        return {};
    TextPairs pairs = pairsByRarity(text);
    if (pairs.rarestRows < ManyMatches)
        return {};
    if (!countFirst && pairs.rarestRows >= GramCountLimit && !manyGoodsMatch(text))
        return {};
    return pairs;
}

bool DataModule::manyGoodsMatch(const QString &text)
{
    SqlParams params;
    const QString condition = GoodsTextCondition(text, params);
    return m_business
               ->scalar(QStringLiteral("select count(*) from (select 1 from 商品资料 where %1 "
                                       "limit %2) many")
                            .arg(condition)
                            .arg(ManyMatches),
                        params)
               .toInt() >= ManyMatches;
}

DataModule::TextPairs DataModule::pairsByRarity(const QString &text)
{
    const QList<uint> points = text.toUcs4();
    TextPairs result;
    result.rarestRows = GramCountLimit;
    int counted = 0;
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        const QString pair =
            QString::fromUcs4(reinterpret_cast<const char32_t *>(points.data() + i), 2);
        if (result.pairs.contains(pair))
            continue;
        // A pair is counted only up to the rarest so far (more would not change the choice),
        // and only the first few: a long text (a scanned barcode) would otherwise count more
        // than the walk reads. Once a rare pair is found the others only go after it.
        if (counted == CountedPairs || result.rarestRows < GramCountLimit / 4) {
            result.pairs.append(pair);
            continue;
        }
        ++counted;
        const int rows =
            m_business
                ->scalar(QStringLiteral("select count(*) from (select 1 from 商品短词 where "
                                        "词=lower(:gram) limit %1) rows")
                             .arg(result.rarestRows),
                         {{QStringLiteral("gram"), pair}})
                .toInt();
        if (result.pairs.isEmpty() || rows < result.rarestRows) {
            result.rarestRows = rows;
            result.pairs.prepend(pair);
        } else {
            result.pairs.append(pair);
        }
    }
    if (result.pairs.isEmpty())
        result.rarestRows = 0;
    return result;
}

bool DataModule::SearchProducts(const QString &text)
{
    if (text.isEmpty())
        return false;
    OpenGoodsList(
        Q_foundpro,
        QStringLiteral("商品编号,条码助记,品名,类别,规格,产地,停用,进价,平均价,报价,贵宾价,"
                       "一级价,单位,散单位,散比例,现有库存,保修备注,关联商品,条形码"),
        QStringLiteral("停用=0"), {}, text);
    if (!Q_foundpro.isEmpty()) {
        Q_foundpro.first();
        m_session.FoundLinkedProduct = Q_foundpro.asInt(QStringLiteral("关联商品"));
    }
    return true;
}
