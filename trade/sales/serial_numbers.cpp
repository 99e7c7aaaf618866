/*
 * Books the serial numbers of single items in and out against saved documents, all in the table
 * 商品条码库. SerialContextOfLine turns the current line of a document into a context; Open must
 * receive it before anything else, because its mode decides the page, the key column and the
 * tables checked. Enter and Remove each run one transaction that locks the goods row, checks the
 * stored state again and then writes; a refusal leaves it as a thrown Refused. Afterwards the list
 * is read again. The query page uses a result set of its own and changes nothing.
 */
#include "trade/sales/serial_numbers.h"

#include "common/frame/document_frame.h"
#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "common/routines/standard_messages.h"
#include "core/data/db_error.h"
#include "core/data/sql_name.h"
#include "core/data/transaction.h"

namespace {

const QString kCapReached = QStringLiteral("已经达到录入数量,录入操作取消~!");
const QString kNoSerial = QStringLiteral("请输入商品条码~!");

// The document each page mode belongs to: header table, number column and line table, and for a
// document whose header type decides the direction, the type the mode needs. Modes whose
// documents are not built yet have none, and are refused.
struct SerialDocument {
    int mode;
    const char *header;
    const char *numberColumn;
    const char *lines;
    const char *typeColumn = nullptr;
    const char *type = nullptr;
};
// Modes 4 and 5 share their tables and differ only in the type: 报损 goes out, 报溢 comes in.
// numberColumn is the header's name for the number; the line tables are always joined on 单号, so
// mode 2 gives l.单号=h.销售单号. Mode 3, the query, has no entry. The texts are raw bytes and are read
// back with fromUtf8.
constexpr SerialDocument kDocuments[] = {
    {1, "进货主表", "进货单号", "进货明细"},
    {2, "销售主表", "销售单号", "销售明细"},
    {4, "产品报损溢主表", "单号", "产品报损溢明细", "损溢类型", "报损"},
    {5, "产品报损溢主表", "单号", "产品报损溢明细", "损溢类型", "报溢"},
    {6, "进货退货主表", "单号", "进货退货明细"},
    {7, "销售退货主表", "单号", "销售退货明细"},
    {8, "仓库进仓主表", "进仓单号", "仓库进仓明细"},
    {9, "产品组装主表", "单号", "产品组装明细"},
};

// Points into the constant table, so the result stays valid; null for a mode without a document,
// which callers must test before use.
const SerialDocument *documentOf(int mode)
{
    for (const SerialDocument &document : kDocuments) {
        if (document.mode == mode)
            return &document;
    }
    return nullptr;
}

// Raised inside a transaction for a refusal the operator is told about: the transaction rolls
// back and the text is shown once.
struct Refused {
    // Not derived from std::exception, so a handler for that type does not catch it: each
    // transaction that can throw it needs a catch of its own.
    QString text;
};

} // namespace

// A mode not listed here becomes the query page, where Enter and Remove do nothing. A new booking
// mode therefore needs both a case here and a row in kDocuments.
SerialPage SerialPageOf(int mode)
{
    switch (mode) {
    case 1:
    case 5:
    case 7:
    case 8:
        return SerialPage::In;
    case 2:
    case 4:
    case 6:
    case 9:
        return SerialPage::Out;
    default:
        return SerialPage::Query;
    }
}

// The direction, not the kind of document, picks the column: a sales return (mode 7) brings goods
// in, so its number is kept in 采购单号. Every mode that is not an in mode, the query included, gets
// 销售单号.
static QString serialKeyOf(int mode)
{
    return SerialPageOf(mode) == SerialPage::In ? QStringLiteral("采购单号")
                                                : QStringLiteral("销售单号");
}

std::optional<SerialContext> SerialContextOfLine(DocumentFrame &frame, Messages &messages, int mode,
                                                 int right)
{
    if (frame.editing()) {
        messages.ShowInfo(
            QStringLiteral("单据在新增或修改状态下不能进行商品序列号条码录入,请先保存单据~!"));
        return std::nullopt;
    }
    const Dataset &lines = frame.lines();
    if (IsEmptyData(messages, lines) || !frame.checkRight(right))
        return std::nullopt;
    // A snapshot of the line: the quantity taken here is the cap Enter works with, and a later
    // change to the line does not reach an open context.
    SerialContext context{mode, frame.number(), lines.asInt(QStringLiteral("商品编号")),
                          lines.asString(QStringLiteral("品名")),
                          lines.asMoney(QStringLiteral("数量"))};
    // Goods that are not found give an invalid value, which toInt turns into 0, so they count as
    // not tracked and the question below is asked.
    const bool tracked =
        frame.dataModule()
            .Connection1()
            ->scalar(QStringLiteral("select 条码库存 from 商品资料 where 商品编号=:a"),
                     {{"a", context.goods}})
            .toInt() != 0;
    // AskYesNoIsNo is true when the operator does not agree. Tracked goods skip the question
    // through the short circuit.
    if (!tracked && messages.AskYesNoIsNo(context.goodsName +
                                          QStringLiteral("未设置为条码序列号管理,是否继续录入?")))
        return std::nullopt;
    return context;
}

void LoadDocumentSerials(DataModule &dm, Dataset &rows, int mode, const QString &number)
{
    // Column names cannot be bound as parameters, so the key column is put into the text, while
    // the number is bound.
    dm.RunSql(rows,
              QStringLiteral("select * from 商品条码库详细视图 where %1=:n order by 商品类别,"
                             "商品名称")
                  .arg(serialKeyOf(mode)),
              {{"n", number}});
}

void DocumentSerialCounts::Count(const Session &session, DocumentFrame &frame, int mode)
{
    // Cleared before the early return: with no counts, differs answers false for every row, so
    // nothing is left marked from the document shown before.
    m_counts.clear();
    const SerialDocument *document = documentOf(mode);
    const QString number = frame.number();
    if (!document || number.isEmpty() || frame.editing() ||
        session.DeploymentType == QStringLiteral("互联网"))
        return;
    // The document's serials are counted in one walk of its number's index, then joined to its
    // goods: a count per goods would walk them once a line.
    QSqlQuery counts = frame.dataModule().Connection1()->exec(
        QStringLiteral("select g.商品编号,coalesce(c.booked,0) from 商品资料 g left join (select "
                       "商品编号,count(*) as booked from 商品条码库 where %1=:n group by "
                       "商品编号) c on c.商品编号=g.商品编号 where g.条码库存<>0 and "
                       "g.商品编号 in (select 商品编号 from %2 where 单号=:n)")
            .arg(serialKeyOf(mode), SqlName(QString::fromUtf8(document->lines))),
        {{"n", number}});
    // The left join keeps tracked goods without any serial, with a count of 0: a line of 3 with
    // nothing booked is then reported as differing. Goods not tracked by serial are missing from
    // the result, so they are never reported.
    while (frame.dataModule().Connection1()->next(counts))
        m_counts.insert(counts.value(0).toInt(), counts.value(1).toInt());
}

bool DocumentSerialCounts::differs(const Dataset &lines, int row) const
{
    if (m_counts.isEmpty() || !lines.isOpen() || row < 0 || row >= lines.recordCount())
        return false;
    // Goods without a count are not compared at all. Both sides are compared as Money, so a
    // quantity with a fraction, such as 2.5, never equals a count of whole items.
    const auto found = m_counts.constFind(lines.valueAt(row, QStringLiteral("商品编号")).toInt());
    return found != m_counts.cend() &&
           Money::fromInt(found.value()) !=
               Money::fromSql(lines.valueAt(row, QStringLiteral("数量")));
}

SerialNumbers::SerialNumbers(Session &session, DataModule &dm, Messages &messages)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_list(dm.Connection1())
    , m_results(dm.Connection1())
{
    // reload reads the plain table, which is also the one named for updates. The goods' name and
    // category are not selected there; they are looked up in Q_Product by 商品编号.
    m_list.setUpdateTable(QStringLiteral("商品条码库"));
    const QString goods = QStringLiteral("商品编号");
    m_list.addLookupField(QStringLiteral("商品名称"), goods, &dm.Q_Product, goods,
                          QStringLiteral("品名"));
    m_list.addLookupField(QStringLiteral("商品类别"), goods, &dm.Q_Product, goods,
                          QStringLiteral("类别"));
}

QString SerialNumbers::listKey() const
{
    return serialKeyOf(m_context.mode);
}

void SerialNumbers::Open(const SerialContext &context)
{
    // Stored first, because page and listKey both read the mode from m_context.
    m_context = context;
    if (page() == SerialPage::Query) {
        m_dm.RunSql(m_results, QStringLiteral("select * from 商品条码库详细视图 where 完成=0 "
                                              "order by 商品类别,商品名称"));
        return;
    }
    // The lookup fields of m_list take their values from Q_Product, so it has to be open before
    // the list is loaded.
    if (!m_dm.Q_Product.isOpen())
        m_dm.Q_Product.open();
    reload();
}

void SerialNumbers::reload()
{
    m_dm.RunSql(
        m_list,
        QStringLiteral("select * from 商品条码库 where %1=:n and 商品编号=:g order by autoid")
            .arg(listKey()),
        {{"n", m_context.number}, {"g", m_context.goods}});
    // The rows are in autoid order, so the cursor ends on the latest entry, and that is the row
    // Remove takes unless another is selected.
    m_list.last();
}

// Counts the loaded rows, not the stored ones; 0 while the list has not been opened, as on the
// query page.
int SerialNumbers::entered() const
{
    return m_list.isOpen() ? m_list.recordCount() : 0;
}

// Must run inside a transaction, since the row lock taken first lasts only until that ends; every
// check below relies on it. Returns quietly when the serial may be booked and throws Refused
// otherwise. Remove takes the same lock by itself.
void SerialNumbers::lockGoodsAndCheckDocument(Database &db)
{
    // Entries for one goods queue here, so two operators cannot both take the same serial.
    db.scalar(QStringLiteral("select 商品编号 from 商品资料 where 商品编号=:g%1")
                  .arg(db.dialect().forUpdate()),
              {{"g", m_context.goods}});
    const SerialDocument *document = documentOf(m_context.mode);
    const bool exists =
        document &&
        db.scalar(QStringLiteral("select 1 from %1 h join %2 l on l.单号=h.%3 where h.%3=:n and "
                                 "l.商品编号=:g")
                      .arg(SqlName(QString::fromUtf8(document->header)),
                           SqlName(QString::fromUtf8(document->lines)),
                           SqlName(QString::fromUtf8(document->numberColumn))),
                  {{"n", m_context.number}, {"g", m_context.goods}})
            .isValid();
    // Also covers a mode without a document, since exists is then false. From here on document is
    // not null, which the type check below depends on.
    if (!exists)
        throw Refused{
            QStringLiteral("单据%1不存在或没有本商品,请先保存单据~!").arg(m_context.number)};
    // Another machine may have changed the type since this window opened: the serial would go
    // the wrong way. That change locks the goods too, so what is read here is settled.
    if (document->typeColumn &&
        db.scalar(QStringLiteral("select %1 from %2 where %3=:n")
                      .arg(SqlName(QString::fromUtf8(document->typeColumn)),
                           SqlName(QString::fromUtf8(document->header)),
                           SqlName(QString::fromUtf8(document->numberColumn))),
                  {{"n", m_context.number}})
                .toString() != QString::fromUtf8(document->type))
        throw Refused{QStringLiteral("单据%1已不是%2单,请重新打开序列号录入~!")
                          .arg(m_context.number, QString::fromUtf8(document->type))};
    // The cap counts what is stored now, not what the list showed.
    const int stored =
        db.scalar(QStringLiteral("select count(*) from 商品条码库 where %1=:n and 商品编号=:g")
                      .arg(listKey()),
                  {{"n", m_context.number}, {"g", m_context.goods}})
            .toInt();
    // Compared before the new row is written: with a quantity of 3, two stored serials let a third
    // in and three refuse the next.
    if (Money::fromInt(stored) >= m_context.quantity)
        throw Refused{kCapReached};
}

bool SerialNumbers::Enter(const QString &typed)
{
    if (page() == SerialPage::Query)
        return false;
    // An early answer from the loaded list that spares a transaction. It may be out of date, so
    // the cap is checked again on the stored rows under the lock.
    if (Money::fromInt(entered()) >= m_context.quantity) {
        m_messages.ShowInfo(kCapReached);
        return false;
    }
    const QString serial = typed.trimmed();
    if (serial.isEmpty()) {
        m_messages.ShowInfo(kNoSerial);
        return false;
    }
    Database &db = *m_dm.Connection1();
    // Ends in one of three ways: true and committed, false because the operator declined in
    // enterOut, or an exception. Only the first reaches commit, so the other two store nothing.
    bool done = false;
    try {
        Transaction transaction(db);
        lockGoodsAndCheckDocument(db);
        done = page() == SerialPage::In ? enterIn(db, serial) : enterOut(db, serial);
        if (done)
            transaction.commit();
    } catch (const Refused &refused) {
        m_messages.ShowInfo(refused.text);
        return false;
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return false;
    }
    reload();
    return done;
}

// Only items still in stock (完成=0) count as duplicates. A serial that has gone out may come in
// again, for example on a sales return, and then gets a second row, so a serial alone does not
// identify a row.
bool SerialNumbers::enterIn(Database &db, const QString &serial)
{
    if (db.scalar(QStringLiteral("select 1 from 商品条码库 where 条形码=:s and 商品编号=:g and "
                                 "完成=0"),
                  {{"s", serial}, {"g", m_context.goods}})
            .isValid())
        throw Refused{QStringLiteral("商品条码库已存在条形码,为免重复录入,请查询修改~!")};
    db.exec(QStringLiteral("insert into 商品条码库(条形码,商品编号,采购单号,完成) values "
                           "(:s,:g,:n,0)"),
            {{"s", serial}, {"g", m_context.goods}, {"n", m_context.number}});
    return true;
}

// The checks go from the narrowest to the widest: already out on this document, in stock, out on
// some other document, unknown. Testing "already out" before "in stock" would refuse a serial that
// went out once and has come back.
bool SerialNumbers::enterOut(Database &db, const QString &serial)
{
    const SqlParams keys{{"s", serial}, {"g", m_context.goods}, {"n", m_context.number}};
    if (db.scalar(QStringLiteral("select 1 from 商品条码库 where 销售单号=:n and 条形码=:s and "
                                 "商品编号=:g and 完成=1"),
                  keys)
            .isValid())
        throw Refused{QStringLiteral("本销售单商品序列号条码已录入,为免重复录入,请查询~!")};
    // A number may have several rows, so the lowest autoid in stock, the earliest entry, is taken.
    // The params are given without :n because this statement does not use it.
    const QVariant inStock = db.scalar(
        QStringLiteral("select autoid from 商品条码库 where 条形码=:s and 商品编号=:g and 完成=0 "
                       "order by autoid"),
        {{"s", serial}, {"g", m_context.goods}});
    if (inStock.isValid()) {
        // The in row itself is marked as gone, so it keeps 采购单号 and then shows both where the item
        // came from and where it went.
        db.exec(QStringLiteral("update 商品条码库 set 销售单号=:n,完成=1 where autoid=:id"),
                {{"n", m_context.number}, {"id", inStock}});
        return true;
    }
    // Without an in record the item may still go out once; a serial already out is not a
    // second item.
    if (db.scalar(QStringLiteral("select 1 from 商品条码库 where 条形码=:s and 商品编号=:g and "
                                 "完成=1"),
                  {{"s", serial}, {"g", m_context.goods}})
            .isValid())
        throw Refused{QStringLiteral("本商品序列号条码已出仓,不能重复出仓~!")};
    // Declining returns false without an exception; Enter then skips the commit and shows no
    // further message.
    if (m_messages.AskYesNoIsNo(m_context.goodsName +
                                QStringLiteral("没有进仓序列号录入记录,是否继续录入?")))
        return false;
    // The dash in 采购单号 records that the item never came in on a document. Remove looks for it to
    // tell such a row from one that can go back into stock.
    db.exec(QStringLiteral("insert into 商品条码库(条形码,商品编号,采购单号,销售单号,完成) "
                           "values (:s,:g,'-',:n,1)"),
            keys);
    return true;
}

bool SerialNumbers::Remove()
{
    if (page() == SerialPage::Query || IsEmptyData(m_messages, m_list))
        return false;
    const QVariant id = m_list.value(QStringLiteral("autoid"));
    const bool bornGone = m_list.asString(QStringLiteral("采购单号")) == u"-";
    // The two helpers answer in opposite senses: ConfirmDeleteRecord is true for yes, AskYesNoIsNo
    // for no, hence the negation on only two branches. The text follows what will happen: a row
    // that is deleted gets the plain delete question, an item that returns to stock gets its own.
    if (page() == SerialPage::In ? !ConfirmDeleteRecord(m_messages)
        : bornGone               ? !ConfirmDeleteRecord(m_messages)
                                 : m_messages.AskYesNoIsNo(m_context.goodsName +
                                                           QStringLiteral("删除出仓序列号条码记录,是否继续?")))
        return false;
    Database &db = *m_dm.Connection1();
    try {
        Transaction transaction(db);
        // Locks the same goods row as Enter, so an entry and a removal for one goods wait for each
        // other.
        db.scalar(QStringLiteral("select 商品编号 from 商品资料 where 商品编号=:g%1")
                      .arg(db.dialect().forUpdate()),
                  {{"g", m_context.goods}});
        // Decided again on the stored row: it may have gone out meanwhile.
        QSqlQuery row = db.exec(
            QStringLiteral("select 完成,采购单号,销售单号 from 商品条码库 where autoid=:id"),
            {{"id", id}});
        if (!db.next(row))
            throw Refused{QStringLiteral("本序列号记录已被删除~!")};
        // The values are copied out before finish releases the query, ahead of the next statement
        // on the same connection.
        const bool gone = row.value(0).toInt() != 0;
        const bool stillBornGone = row.value(1).toString() == u"-";
        const bool onThisDocument = row.value(2).toString() == m_context.number;
        row.finish();
        if (page() == SerialPage::In) {
            if (gone)
                throw Refused{QStringLiteral("本商品已出仓,操作取消~!")};
            db.exec(QStringLiteral("delete from 商品条码库 where autoid=:id"), {{"id", id}});
        } else {
            // Meanwhile the item may have been put back into stock, or put back and then sent out
            // on another document. Undoing it here would then take it off a document this window
            // is not about.
            if (!gone || !onThisDocument)
                throw Refused{QStringLiteral("本序列号已不在本单出仓记录中~!")};
            // The stored row decides, not the one the question was based on. A row without an in
            // record is deleted, as it has no stock to return to; any other is set back to 完成=0
            // with a dash as its sales number.
            if (stillBornGone)
                db.exec(QStringLiteral("delete from 商品条码库 where autoid=:id"), {{"id", id}});
            else
                db.exec(
                    QStringLiteral("update 商品条码库 set 销售单号='-',完成=0 where autoid=:id"),
                    {{"id", id}});
        }
        transaction.commit();
    } catch (const Refused &refused) {
        m_messages.ShowInfo(refused.text);
        // A refusal here means the list no longer matches what is stored, so it is read again to
        // show the operator the present state.
        reload();
        return false;
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return false;
    }
    reload();
    return true;
}

void SerialNumbers::Query(int kind, const QString &text, int state)
{
    const QString like = m_dm.Connection1()->dialect().caseInsensitiveLike();
    // Operator, parameter and escape clause in one piece, so that each condition below only puts
    // its column in front. The search text itself is bound as :t.
    const QString contains = QStringLiteral(" %1 :t%2").arg(like, Dialect::likeEscape());
    QString condition;
    switch (kind) {
    case 0:
        condition = QStringLiteral("条形码=:t");
        break;
    case 1:
        condition = QStringLiteral("商品类别") + contains;
        break;
    case 2:
        condition = QStringLiteral("商品名称") + contains;
        break;
    default:
        // Any other kind looks in both number columns; the one piece is inserted twice and both
        // places use the same :t.
        condition = QStringLiteral("(采购单号%1 or 销售单号%1)").arg(contains);
        break;
    }
    // Indexed by the state after clamping: -1 is treated as 0 (all) and 5 as 2 (still open), so
    // the array is not read outside its bounds.
    const QString states[] = {QString(), QStringLiteral(" and 完成<>0"),
                              QStringLiteral(" and 完成=0")};
    m_dm.RunSql(m_results,
                QStringLiteral("select * from 商品条码库详细视图 where %1%2 order by 完成,商品类别")
                    .arg(condition, states[std::clamp(state, 0, 2)]),
                {{"t", kind == 0 ? text.trimmed() : Dialect::likeContains(text.trimmed())}});
}

// Kind 0 compares the whole serial, so a half typed one would find nothing useful; the other kinds
// match parts and can follow the typing.
bool SerialNumbers::queriesWhileTyping(int kind) const
{
    return kind != 0 && m_session.DeploymentType != QStringLiteral("互联网");
}

SerialNumbers::Details SerialNumbers::details() const
{
    Details details;
    // Without a current row all fields stay empty.
    if (!m_results.isOpen() || m_results.recNo() < 0)
        return details;
    Database &db = *m_dm.Connection1();
    const QString in = m_results.asString(QStringLiteral("采购单号"));
    const QString out = m_results.asString(QStringLiteral("销售单号"));
    details.inNumber = in;
    details.outNumber = out;
    // Both an empty number and a dash mean there is no document on that side, so no query is run.
    // If the view has no row for the number, the number is still returned, with date and name left
    // empty.
    if (!in.isEmpty() && in != u"-") {
        QSqlQuery row =
            db.exec(QStringLiteral("select 进货日期,名称 from 进货详细资料视图 where 单号=:n"),
                    {{"n", in}});
        if (db.next(row)) {
            details.purchaseDate = row.value(0).toDate();
            details.supplier = row.value(1).toString();
        }
    }
    if (!out.isEmpty() && out != u"-") {
        QSqlQuery row =
            db.exec(QStringLiteral("select 销售日期,客户名称 from 销售主表视图 where 销售单号=:n"),
                    {{"n", out}});
        if (db.next(row)) {
            details.salesDate = row.value(0).toDate();
            details.customer = row.value(1).toString();
        }
    }
    return details;
}
