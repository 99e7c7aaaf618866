/*
 * Browses a separate goods library over its own PostgreSQL connection and copies single goods into
 * the shop's database. Open must succeed first; it sets the connection and the first list, and the
 * later searches replace the rows of goods through one shared method. Import and WebLookupUrl work
 * on the current row of that list. Reads go to m_library, whereas the import writes to the data
 * module's Connection1.
 */
#include "masterdata/goods/goods_library.h"

#include "common/routines/data_module.h"
#include "common/routines/numbering.h"
#include "common/routines/session.h"
#include "core/data/dialect.h"
#include "core/data/transaction.h"
#include "masterdata/goods/goods_rules.h"

#include <QUrlQuery>

namespace {

// The columns the window reads and an import writes, in the library's order.
const QString LibraryColumns =
    QStringLiteral("品名,规格,类别,备注,单位,散单位,散比例,保修备注,报价,进价,条码助记");

} // namespace

// The engine is fixed and the timeout is a constant, so only the address, database and login vary
// with the settings.
ConnectionSpec ProductLibrarySpec(const ProgramSettings &settings)
{
    ConnectionSpec library;
    library.engine = Engine::PostgreSQL;
    library.host = settings.productLibraryHost;
    library.port = settings.productLibraryPort;
    library.database = settings.productLibraryDatabase;
    library.user = settings.productLibraryUser;
    library.password = settings.productLibraryPassword;
    library.connectTimeoutSeconds = ProductLibraryConnectTimeoutSeconds;
    return library;
}

GoodsLibrary::GoodsLibrary(Session &session, DataModule &dm, Messages &messages,
                           ProgramSettings settings)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_settings(std::move(settings))
{
}

bool GoodsLibrary::Open()
{
    try {
        // A missing host is thrown as an error so that it ends in the same message and result as a
        // failed connection.
        if (m_settings.productLibraryHost.isEmpty())
            throw DbError(QStringLiteral("no library"));
        m_library = Database::open(ProductLibrarySpec(m_settings));
        categories.setConnection(m_library);
        goods.setConnection(m_library);
        categories.setSql(QStringLiteral("select distinct 类别 from 商品资料 order by 类别"));
        categories.open();
        // Starts with the 50 highest goods numbers that are not marked 停用, rather than reading the
        // whole library.
        list(QStringLiteral("停用=0"), {}, QStringLiteral(" order by 商品编号 desc limit 50"));
        return true;
    } catch (const std::exception &) {
        // Reached also when the connection worked but one of the first queries failed, so a failed
        // Open does not leave m_library set.
        m_library.reset();
        m_messages.ShowInfo(QStringLiteral("联网失败，请检查网络~!"));
        return false;
    }
}

// The condition and tail are pasted in as SQL text, so typed values must come through params, as
// the callers do. The current row is the first one afterwards, which Import and WebLookupUrl then
// use.
void GoodsLibrary::list(const QString &where, const SqlParams &params, const QString &tail)
{
    goods.close();
    goods.setSql(QStringLiteral("select %1,停用,商品编号 from 商品资料 where %2%3")
                     .arg(LibraryColumns, where, tail),
                 params);
    goods.open();
    goods.first();
}

void GoodsLibrary::ChooseCategory(const QString &category)
{
    if (connected())
        list(QStringLiteral("类别=:cat and 停用=0"), {{"cat", category}},
             QStringLiteral(" order by 品名"));
}

// Finds the text in the name or the mnemonic, ignoring case, within categories that contain the
// given one. False means that no search ran; a search without hits is still true. There is no 停用
// condition, so marked goods are listed too.
bool GoodsLibrary::Search(const QString &text, const QString &category)
{
    if (!connected() || text.isEmpty())
        return false;
    list(QStringLiteral("(品名 %1 :part%2 or 条码助记 %1 :part%2) and 类别 %1 :cat%2")
             .arg(m_library->dialect().caseInsensitiveLike(), Dialect::likeEscape()),
         {{"part", Dialect::likeContains(text)}, {"cat", Dialect::likeContains(category)}},
         QStringLiteral(" order by 类别,品名"));
    return true;
}

// Matches part of a category name, where ChooseCategory needs the exact name. An empty text keeps
// the present list.
void GoodsLibrary::FilterCategory(const QString &category)
{
    if (connected() && !category.isEmpty())
        list(QStringLiteral("类别 %1 :cat%2")
                 .arg(m_library->dialect().caseInsensitiveLike(), Dialect::likeEscape()),
             {{"cat", Dialect::likeContains(category)}}, QStringLiteral(" order by 类别,品名"));
}

std::optional<QUrl> GoodsLibrary::WebLookupUrl() const
{
    if (m_settings.productWebSearch.isEmpty() || !goods.isOpen() || goods.isEmpty())
        return std::nullopt;
    QUrl url(m_settings.productWebSearch);
    // Starts from the configured address's own query, so parameters already in it are kept and the
    // two below are added.
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("tn"), QStringLiteral("zorvikshop_pg"));
    // Encoding the name first keeps its special characters inside the value: A&B becomes A%26B
    // instead of starting another parameter.
    query.addQueryItem(QStringLiteral("word"), QString::fromLatin1(QUrl::toPercentEncoding(
                                                   goods.asString(QStringLiteral("品名")))));
    url.setQuery(query);
    return url;
}

// Copies the current library row as a new goods of the shop. The duplicate check and the question
// come before the transaction, so none is held open while the operator decides. False covers no
// current row, a name already present and a declined question.
bool GoodsLibrary::Import()
{
    if (!connected() || !goods.isOpen() || goods.isEmpty())
        return false;
    Database &db = *m_dm.Connection1();
    const QString name = goods.asString(QStringLiteral("品名"));
    if (GoodsNameExists(db, name)) {
        m_messages.ShowInfo(QStringLiteral("系统资料库已有此商品,不能重复导入~!"));
        return false;
    }
    if (m_messages.AskYesNoIsNo(QStringLiteral("是否导入商品-%1到您的商品库？").arg(name)))
        return false;
    Dataset row(m_dm.Connection1());
    // The condition is never true, so this yields the table's columns without rows, ready for one
    // append.
    row.setSql(QStringLiteral("select * from 商品资料 where 1=0"));
    row.setUpdateTable(QStringLiteral("商品资料"), {QStringLiteral("商品编号")});
    {
        Transaction transaction(db);
        LogOperation(db, m_session, QStringLiteral("导入商品资料"));
        row.open();
        row.append();
        // Defaults go in first and the library's columns second, so the library wins wherever both
        // set a field. The library's own 商品编号 is not among the copied columns.
        for (const auto &[field, value] : NewGoodsDefaults(m_session.CurrentBranchId))
            row.setValue(field, value);
        for (const QString &field : LibraryColumns.split(QLatin1Char(',')))
            row.setValue(field, goods.value(field));
        // A loose ratio the library leaves at 0 or below would be divided by later.
        if (goods.asMoney(QStringLiteral("散比例")) <= Money())
            row.setValue(QStringLiteral("散比例"), 1);
        row.post();
        // Comes after post because it needs the number of the new row in the shop, not the
        // library's. It shares the transaction, so the goods, its unit and the log entry are
        // committed together.
        KeepDefaultUnit(db, row.asInt(QStringLiteral("商品编号")),
                        row.asString(QStringLiteral("单位")), row.asMoney(QStringLiteral("报价")));
        transaction.commit();
    }
    m_messages.ShowInfo(QStringLiteral("成功导入商品-%1 到系统资料库~!").arg(name));
    // Documents read goods and units through these lookups.
    m_dm.Q_Product.open();
    m_dm.Q_unit.close();
    m_dm.Q_unit.open();
    return true;
}
