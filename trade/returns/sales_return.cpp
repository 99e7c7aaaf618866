/*
 * Supplies what the shared DocumentFrame needs to run a sales return: a descriptor with tables,
 * texts and modes, and hooks that check and fill the entry panel, the lines and the header.
 * Choosing goods loads their price, cost and the customer's sales; picking or typing a sale number
 * loads the earlier returns against it. A line is then checked against the lines already entered
 * and against the database, and posted repeats both checks on the stored rows. The lists, their
 * shown flags and the picked price are shared state, and listsChanged tells the window to show
 * them again.
 */
#include "trade/returns/sales_return.h"

#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "core/data/db_error.h"
#include "core/data/field_format.h"
#include "schema/sales_return_posting.h"
#include "trade/purchase/purchase_order.h"

namespace {

const QString kCustomerColumn = QStringLiteral("编号");
// Name of the sale-number box in the line panel, handed back by a refused check to point at the
// box concerned.
const QString kSaleBox = QStringLiteral("e_bz");
// Used by refusesLine and by posted, so a repeated goods and sale gives the same text at entry and
// at save.
const QString kSameGoodsAndSale = QStringLiteral("本单已退本商品，请更改退货数量");

} // namespace

// Built on the first call and then shared by reference for the rest of the program, so nothing
// that belongs to a single return may go in here.
const DocumentDescriptor &SalesReturnRules::Descriptor()
{
    static const DocumentDescriptor kind = [] {
        DocumentDescriptor back;
        back.windowClass = QStringLiteral("TSellbackfrm");
        back.posting = SalesReturnPosting();
        back.numberPrefix = QStringLiteral("T");
        // These two line columns are the ones newLineValues fills; a column added here needs its
        // value set there.
        back.lineColumns << QStringLiteral("进价") << QStringLiteral("商品备注");
        back.dateColumns = {QStringLiteral("退货日期")};
        back.operatorColumn = QStringLiteral("操作员");
        back.partnerColumn = kCustomerColumn;
        back.partnerTable = QStringLiteral("Zorvik_客户资料");
        // The search box offers the customers that have returns.
        back.partnerListSql =
            QStringLiteral("select 名称 from Zorvik_客户资料 where 编号 in (select distinct 编号 "
                           "from 销售退货主表) order by 公私 desc,名称");
        back.rights = {32, 33, 34, 30, 58};
        DocumentTexts &texts = back.texts;
        texts.caption = QStringLiteral("销售退货业务管理");
        texts.newQuestion = QStringLiteral("是否新增销售商品退货单!");
        texts.modifyQuestion = QStringLiteral("是否修改销售商品退货单!");
        texts.questionWithNumber = false;
        texts.newSuccess = QStringLiteral("销售商品退货单新增成功");
        texts.modifySuccess = QStringLiteral("销售商品退货单据修改成功");
        texts.logNew = QStringLiteral("新增销售商品退货单-");
        texts.logModify = QStringLiteral("修改销售商品退货单-");
        texts.logDelete = QStringLiteral("删除销售退货单-");
        texts.noLines = QStringLiteral("请输入退货明细!");
        texts.noQuantity = QStringLiteral("请输入退货商品数量!");
        texts.settled = QStringLiteral("本销售退货单已付清款项，操作取消~！");
        texts.title = QStringLiteral("销售退货单");
        back.moneyBearing = true;
        back.serialNumbers = true;
        back.settleMode = 6;
        back.settleAmountColumn = QStringLiteral("贷款");
        back.goodsPickerMode = 7;
        back.quickEditorMode = 4;
        // A return starts with whom the goods come back from: goods typed before the customer
        // are refused.
        back.newFocus = QStringLiteral("a1");
        back.noteCaption = QStringLiteral("退货单号");
        back.matchPriceColumn = QStringLiteral("报价");
        back.matchPriceCaption = QStringLiteral("销售报价");
        back.printFormats = {{QStringLiteral("打印销售退货单"), QStringLiteral("商品销售退货单"),
                              QStringLiteral("退货明细"), QString()}};
        return back;
    }();
    return kind;
}

// The frame is created before the three datasets and already receives *this as its hooks, because
// members are initialised in declaration order. Its constructor must therefore not call a hook
// that touches the lists.
SalesReturnRules::SalesReturnRules(Session &session, DataModule &dm, Messages &messages,
                                   QObject *frameParent)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_frame(
          std::make_unique<DocumentFrame>(session, dm, messages, Descriptor(), *this, frameParent))
    , m_sales(dm.Connection1())
    , m_returns(dm.Connection1())
    , m_serials(dm.Connection1())
{
    // The return lines hold only numbers for goods and unit, so their names are looked up in the
    // data module's datasets. Each query run into m_returns must select 商品编号 and 单位编号 for this to
    // work; m_sales joins its unit name in SQL instead.
    const QString goods = QStringLiteral("商品编号");
    m_returns.addLookupField(QStringLiteral("品名"), goods, &dm.Q_Product, goods,
                             QStringLiteral("品名"));
    m_returns.addLookupField(QStringLiteral("单位"), QStringLiteral("单位编号"), &dm.Q_unit,
                             QStringLiteral("编号"), QStringLiteral("单位"));
}

SalesReturnRules::~SalesReturnRules() = default;

int SalesReturnRules::customer() const
{
    // Gives 0 while the header is closed or has no current row, and the callers take 0 as no
    // customer chosen.
    return m_frame->header().isOpen() && m_frame->header().recNo() >= 0
               ? m_frame->header().asInt(kCustomerColumn)
               : 0;
}

void SalesReturnRules::CustomerPicked(int id)
{
    m_frame->header().setValue(kCustomerColumn, id);
}

QString SalesReturnRules::customerName() const
{
    const int id = customer();
    if (id == 0)
        return {};
    return m_dm.Connection1()
        ->scalar(QStringLiteral("select 名称 from Zorvik_客户资料 where 编号=:a"), {{"a", id}})
        .toString();
}

// ---- The line panel ----------------------------------------------------------------------------

std::optional<Refusal> SalesReturnRules::goodsRefused()
{
    // Without a customer neither the list of sales nor the check in soldToCustomer has anything to
    // work on, so the refusal sends the user to the customer box first.
    if (customer() != 0)
        return std::nullopt;
    return Refusal{QStringLiteral("请选择客户!"), QStringLiteral("a1")};
}

void SalesReturnRules::goodsChosen(LineEntry &entry)
{
    Database &db = *m_dm.Connection1();
    // The sale it came from is chosen for each goods.
    entry.note.clear();
    // The goods' quotation price; a sale picked below replaces it with what the customer paid.
    entry.price =
        MoneyEntryText(Money::fromSql(db.scalar(QStringLiteral("select 报价 from 商品资料 where "
                                                               "商品编号=:a"),
                                                {{"a", entry.goodsId()}})));
    // LoadProductCost has to run first, as the cost is read from the session afterwards. If it
    // fails the cost is zero, which makes refusesLine ask for confirmation unless a picked sale
    // brings its own cost.
    entry.cost = m_dm.LoadProductCost(entry.goodsId()) ? m_session.ProductBuyPrice : Money();
    // State left from the goods chosen before must go, or its sale price and lists would appear
    // beside the new goods.
    m_salePrice = Money();
    m_returnsShown = false;
    m_salesShown = false;
    if (customer() != 0) {
        // Newest sales come first, and lines of the same day are ordered by their running number,
        // so the limit of 50 drops the oldest. The cost is selected as well because PickSale
        // copies it.
        m_dm.RunSql(m_sales,
                    QStringLiteral("select n.销售单号,n.销售日期,m.数量,u.单位,m.商品价格,m.进价,"
                                   "m.单位编号 from 销售明细 m inner join 销售主表 n on "
                                   "n.销售单号=m.单号 left join 商品价格 u on u.编号=m.单位编号 "
                                   "where n.客户编号=:b and m.商品编号=:a order by n.销售日期 "
                                   "desc,m.自动编号 desc limit 50"),
                    {{"a", entry.goodsId()}, {"b", customer()}});
        m_salesShown = !m_sales.isEmpty();
    }
    emit listsChanged();
}

void SalesReturnRules::PickSale()
{
    // The flag is tested as well as the rows, because m_sales can still hold the rows of earlier
    // goods after the list was hidden.
    if (!m_salesShown || m_sales.isEmpty())
        return;
    LineEntry &entry = m_frame->entry();
    // The unit stays the one chosen in the panel.
    entry.note = m_sales.asString(QStringLiteral("销售单号"));
    // Kept apart from entry.price so that the original price stays on view when the user types
    // another price for the return.
    m_salePrice = m_sales.asMoney(QStringLiteral("商品价格"));
    entry.price = MoneyEntryText(m_salePrice);
    entry.cost = m_sales.asMoney(QStringLiteral("进价"));
    // Loads the earlier returns against this sale, just as typing the number would.
    SaleNumberChanged(entry.note);
    // Sent last, when note, price and cost are all in place, since the listeners read the entry at
    // once.
    emit m_frame->entryChanged();
}

// Runs for a picked sale and for each edit of the sale-number box. The number is matched whole, so
// a half-typed one normally finds no rows and the list of returns stays hidden until the number is
// complete.
void SalesReturnRules::SaleNumberChanged(const QString &number)
{
    LineEntry &entry = m_frame->entry();
    entry.note = number;
    // The note is already stored at this point; only the search is skipped, and a list on view
    // stays as it is.
    if (number.trimmed().isEmpty() || entry.goodsId() == 0)
        return;
    m_dm.RunSql(m_returns,
                QStringLiteral("select * from 销售退货明细 where 商品编号=:a and 商品备注=:b "
                               "order by 自动编号"),
                {{"a", entry.goodsId()}, {"b", number.trimmed()}});
    m_returnsShown = !m_returns.isEmpty();
    emit listsChanged();
}

void SalesReturnRules::CustomerReturns()
{
    // Works as a switch on the flag that SaleNumberChanged also sets. If the returns against a
    // sale are on view, the first press hides them and the second loads all returns of the
    // customer.
    if (m_returnsShown) {
        m_returnsShown = false;
    } else {
        m_dm.RunSql(m_returns,
                    QStringLiteral("select m.* from 销售退货明细 m inner join 销售退货主表 n on "
                                   "m.单号=n.单号 where n.编号=:a order by n.退货日期,m.自动编号"),
                    {{"a", customer()}});
        // Shown even without rows, so the press has a visible result; SaleNumberChanged shows the
        // list only when it found something.
        m_returnsShown = true;
    }
    emit listsChanged();
}

void SalesReturnRules::HideLists()
{
    // Cleared before the early return, because a sale price can remain when no list is on view. In
    // that case no signal follows and the caller has to refresh the price box itself.
    m_salePrice = Money();
    if (!m_salesShown && !m_returnsShown)
        return;
    m_salesShown = false;
    m_returnsShown = false;
    emit listsChanged();
}

// ---- Line checks --------------------------------------------------------------------------------

std::optional<QString> SalesReturnRules::refusesEntry(Messages &messages, const LineEntry &entry)
{
    // Every line names the sale it returns.
    if (!entry.note.trimmed().isEmpty())
        return std::nullopt;
    messages.ShowInfo(QStringLiteral("请选择退货单号!"));
    return kSaleBox;
}

// Needs one sale that has this number, belongs to the header's customer and holds the goods. The
// query selects a constant, so a valid result means only that such a row exists.
bool SalesReturnRules::soldToCustomer(const QString &sale, int goods) const
{
    return m_dm.Connection1()
        ->scalar(QStringLiteral("select 1 from 销售主表 n inner join 销售明细 m on "
                                "m.单号=n.销售单号 where n.销售单号=:s and n.客户编号=:c and "
                                "m.商品编号=:g limit 1"),
                 {{"s", sale}, {"c", customer()}, {"g", goods}})
        .isValid();
}

std::optional<QString> SalesReturnRules::refusesLine(Messages &messages, LineEntry &entry)
{
    // A true answer here means the user declined the zero cost, and the line is refused with the
    // price box named.
    if (entry.cost.isZero() &&
        messages.AskYesNoIsNo(QStringLiteral("原来购买价格是：0 ，请问是否确认输入？")))
        return QStringLiteral("e_price");
    const QString sale = entry.note.trimmed();
    // One line per goods and sale on this return; earlier returns against the sale are listed,
    // not refused, and the quantity is not compared with the quantity sold.
    const Dataset &lines = m_frame->lines();
    // Goods and sale count together. If goods 12 are already on the return against sale A, a
    // second line of 12 against A is refused, while 12 against B passes this check.
    for (int row = 0; row < lines.recordCount(); ++row) {
        if (lines.valueAt(row, QStringLiteral("商品编号")).toInt() == entry.goodsId() &&
            lines.valueAt(row, QStringLiteral("商品备注")).toString().trimmed() == sale) {
            messages.ShowInfo(kSameGoodsAndSale);
            return QStringLiteral("e_quantity");
        }
    }
    // Asked last, since it is the only check here that queries the database.
    if (!soldToCustomer(sale, entry.goodsId())) {
        messages.ShowInfo(NotSoldToCustomerText);
        return kSaleBox;
    }
    return std::nullopt;
}

void SalesReturnRules::newLineValues(Dataset &lines, const LineEntry &entry)
{
    lines.setValue(QStringLiteral("进价"), QVariant::fromValue(entry.cost));
    // Must stay the bare sale number: refusesLine, SaleNumberChanged and posted all compare this
    // column with one, so extra text would break the match.
    lines.setValue(QStringLiteral("商品备注"), SqlText(entry.note.trimmed()).left(30));
}

// ---- Save
// ----------------------------------------------------------------------------------------

void SalesReturnRules::newDefaults(Dataset &header)
{
    header.setValue(QStringLiteral("仓号"), m_session.DefaultWarehouseId);
    header.setValue(QStringLiteral("经手人"), m_session.DefaultEmployeeId);
    header.setValue(QStringLiteral("付款期限"), m_session.PaymentTermDays);
    // The lists and sale price of the return shown before do not belong to the new one.
    HideLists();
}

std::optional<Refusal> SalesReturnRules::validate(const Dataset &header, const Dataset &)
{
    const auto missing = [&header](const char *column) {
        const QVariant value = header.value(QString::fromUtf8(column));
        // Zero counts as missing, because these columns hold record numbers and customer() also
        // reads 0 as none. A 仓号 of 0 is thus refused just like an empty one.
        return value.isNull() || value.toString().trimmed().isEmpty() || value.toString() == u"0";
    };
    struct Check {
        const char *column, *message, *focus;
    };
    // The order is the order of the messages: the first column missing decides which refusal the
    // user sees. The last text in each row is the object name of the box in the window.
    const Check checks[] = {
        {"编号", "退货客户不能为空,请重新输入!", "a1"},
        {"仓号", "退回仓库不能为空,请重新输入!", "a2"},
        {"经手人", "经手人不能为空,请重新输入!", "a3"},
        {"退货日期", "退货日期不能为空,请重新输入!", "a7"},
    };
    for (const Check &check : checks) {
        if (missing(check.column))
            return Refusal{QString::fromUtf8(check.message), QString::fromUtf8(check.focus)};
    }
    // Checked apart from the table because a term of 0 days is a valid entry here, while missing()
    // would refuse it.
    const QVariant term = header.value(QStringLiteral("付款期限"));
    if (term.isNull() || term.toString().trimmed().isEmpty())
        return Refusal{QStringLiteral("退货付款期限不能为空,请重新输入!"), QStringLiteral("a15")};
    return std::nullopt;
}

void SalesReturnRules::writeAmounts(Dataset &header, Money total)
{
    // Rounded to two decimals as in the window's total box, so a sum of 12.344 is stored and shown
    // as 12.34.
    header.setValue(QStringLiteral("金额"), QVariant::fromValue(total.rounded(2)));
}

void SalesReturnRules::posted(Database &db, const QString &number, bool removed)
{
    // A deleted return has no lines left to verify.
    if (removed)
        return;
    // The customer may have been changed after the lines were entered, or a sale changed by
    // another machine since: every line must still return goods of a sale of this customer.
    const QVariant stray = db.scalar(
        QStringLiteral("select l.商品备注 from 销售退货明细 l inner join 销售退货主表 h on "
                       "h.单号=l.单号 where l.单号=:n and not exists (select 1 from 销售主表 s "
                       "inner join 销售明细 m on m.单号=s.销售单号 where s.销售单号=l.商品备注 and "
                       "s.客户编号=h.编号 and m.商品编号=l.商品编号) limit 1"),
        {{"n", number}});
    // Throwing is the only way this hook can refuse, as it returns nothing. The message adds the
    // sale number in question so the user can find the line.
    if (stray.isValid())
        throw DbError(NotSoldToCustomerText + QStringLiteral(" (%1)").arg(stray.toString()));
    // A sale number changed in the grid may repeat another line's goods and sale.
    const QVariant twice = db.scalar(
        QStringLiteral("select 商品备注 from 销售退货明细 where 单号=:n group by 商品编号,商品备注 "
                       "having count(*)>1 limit 1"),
        {{"n", number}});
    // Grouping finds the repeat whatever the order of the lines: two stored rows of goods 12
    // against sale A form a group of 2 and stop the save.
    if (twice.isValid())
        throw DbError(kSameGoodsAndSale + QStringLiteral(" (%1)").arg(twice.toString()));
}

// ---- Serial numbers
// ------------------------------------------------------------------------------

std::optional<SerialContext> SalesReturnRules::SerialsOfCurrentLine()
{
    return SerialContextOfLine(*m_frame, m_messages, 7, 7);
}

void SalesReturnRules::CountSerials()
{
    // Cleared before the early returns, so that an unsaved return, one being edited or this
    // deployment type leaves no counts and no line is marked.
    m_serialCounts.clear();
    const QString number = m_frame->number();
    if (number.isEmpty() || m_frame->editing() ||
        m_session.DeploymentType == QStringLiteral("互联网"))
        return;
    // Serials of a return are stored with its number in 采购单号. Counting in a subquery keeps goods
    // without any serial in the result with 0, so their lines are marked too; goods with 条码库存 of 0
    // are left out.
    QSqlQuery counts = m_dm.Connection1()->exec(
        QStringLiteral(
            "select g.商品编号,(select count(*) from 商品条码库 s where s.采购单号=:n and "
            "s.商品编号=g.商品编号) from 商品资料 g where g.条码库存<>0 and g.商品编号 in "
            "(select 商品编号 from 销售退货明细 where 单号=:n)"),
        {{"n", number}});
    while (m_dm.Connection1()->next(counts))
        m_serialCounts.insert(counts.value(0).toInt(), counts.value(1).toInt());
}

bool SalesReturnRules::lineShortOfSerials(int row) const
{
    const Dataset &lines = m_frame->lines();
    // The row is checked because the caller may ask for one that the dataset does not have.
    if (m_serialCounts.isEmpty() || row < 0 || row >= lines.recordCount())
        return false;
    const auto found =
        m_serialCounts.constFind(lines.valueAt(row, QStringLiteral("商品编号")).toInt());
    // Any difference counts, not just a shortage: 3 serials against a quantity of 5 mark the line,
    // and so do 6. Goods missing from the hash are not managed by serials and are never marked.
    return found != m_serialCounts.cend() &&
           Money::fromInt(found.value()) !=
               Money::fromSql(lines.valueAt(row, QStringLiteral("数量")));
}

StatusNotes SalesReturnRules::statusNotes() const
{
    return LineStatusNotes(*m_frame, QStringLiteral("【销售退货业务】【退货商品种类 】"),
                           QStringLiteral("    【退货商品总数量 】"));
}

// ---- Printing
// ------------------------------------------------------------------------------------

QList<QPair<QString, Dataset *>> SalesReturnRules::printDatasets(const Dataset &header)
{
    // Same key as in CountSerials: the return's number is looked for in 采购单号.
    m_dm.RunSql(m_serials,
                QStringLiteral("select * from 商品条码库详细视图 where 采购单号=:n order by "
                               "商品类别,商品名称"),
                {{"n", header.asString(QStringLiteral("单号"))}});
    // The pointer leads to a member, so the caller must not delete it, and the next call replaces
    // its rows.
    return {{QStringLiteral("序列号明细"), &m_serials}};
}

QList<QPair<QString, QVariant>> SalesReturnRules::printVariables(const Dataset &header)
{
    Database &db = *m_dm.Connection1();
    const auto name = [&db](const char *sql, const QVariant &key) {
        return db.scalar(QString::fromUtf8(sql), {{"a", key}}).toString();
    };
    // The customer's name comes from the frame's current header, the other values from the header
    // passed in, so both must be the same return.
    return {{QStringLiteral("退货客户名称"), customerName()},
            {QStringLiteral("退回单号"), header.asString(QStringLiteral("单号"))},
            {QStringLiteral("退回日期"), header.value(QStringLiteral("退货日期")).toDate()},
            {QStringLiteral("总金额"), header.asMoney(QStringLiteral("金额")).toString(2)},
            {QStringLiteral("经办人员"), name("select 名字 from 雇员资料 where 编号=:a",
                                              header.value(QStringLiteral("经手人")))},
            {QStringLiteral("回收仓库"), name("select 仓库名字 from 仓库资料 where 仓库编号=:a",
                                              header.value(QStringLiteral("仓号")))},
            {QStringLiteral("序号单据标题"),
             m_session.CompanyName + QStringLiteral("入仓商品序列号条码明细表")}};
}
