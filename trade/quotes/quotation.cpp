/*
 * Adapts a shared DocumentFrame to quotations: the descriptor supplies tables, texts and rights,
 * and this object is handed to the frame for defaults, checks, the subject and print data. Around
 * it sit the list queries, the goods entry panel and the copying of a quotation. The frame holds
 * the header, the lines and the entry being typed, which the methods here read and change. m_where
 * and m_params remember the last list so that a save can repeat it, and m_focus names the box to
 * go to next.
 */
#include "trade/quotes/quotation.h"

#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "common/routines/standard_messages.h"
#include "core/data/dialect.h"
#include "core/data/field_format.h"

namespace {

const QString kHeaderTable = QStringLiteral("Zorvik_业务报价主表");
const QString kLineTable = QStringLiteral("Zorvik_业务报价明细");

// Fields not set here keep the defaults of PostingKind.
PostingKind QuotationPosting()
{
    // A quotation posts nothing: no stock, no open item, no approval row.
    PostingKind kind;
    kind.title = QStringLiteral("业务报价");
    kind.headerTable = kHeaderTable;
    kind.numberColumn = QStringLiteral("单号");
    kind.lineTable = kLineTable;
    kind.dateColumn = QStringLiteral("报价日期");
    return kind;
}

} // namespace

const QStringList &QuotationStatuses()
{
    static const QStringList statuses = {QStringLiteral("报价中"), QStringLiteral("已完成"),
                                         QStringLiteral("已作废")};
    return statuses;
}

// Any other status, an empty one included, gets the same picture as 报价中.
QString QuotationStampPicture(const QString &status)
{
    if (status == u"已作废")
        return QStringLiteral("diy-4.bmp");
    if (status == u"已完成")
        return QStringLiteral("diy-2.bmp");
    return QStringLiteral("diy-1.bmp");
}

const DocumentDescriptor &QuotationRules::Descriptor()
{
    // Built once on the first call and then shared by every QuotationRules. It reads the table
    // names defined at the top, so it must not be called while static objects are still being
    // initialised.
    static const DocumentDescriptor kind = [] {
        DocumentDescriptor quote;
        quote.windowClass = QStringLiteral("TZhcbjfrm");
        quote.posting = QuotationPosting();
        quote.numberPrefix = QStringLiteral("3");
        // AddItem writes these columns by name, and CopyAsNew copies them all except 单号, so a new
        // line column has to be added in those places too.
        quote.lineColumns = {QStringLiteral("单号"),     QStringLiteral("商品编号"),
                             QStringLiteral("商品名称"), QStringLiteral("数量"),
                             QStringLiteral("单位"),     QStringLiteral("价格"),
                             QStringLiteral("备注")};
        quote.lineOrderColumn = QStringLiteral("编号");
        quote.scratchTable = QStringLiteral("业务报价表");
        quote.priceColumn = QStringLiteral("价格");
        quote.unitColumn.clear(); // the unit is typed text
        // 报价日期 and 报价人员 are today and the branch's employee at new and again at every
        // modification; 输入日期 keeps the day of entry (newDefaults).
        quote.entryDateColumn = QStringLiteral("报价日期");
        quote.employeeColumn = QStringLiteral("报价人员");
        quote.linesCheckedLast = true;
        // The window's own right gates every action, delete included.
        quote.rights = {140, 140, 140, 140};
        DocumentTexts &texts = quote.texts;
        texts.caption = QStringLiteral("业务报价管理");
        texts.newQuestion = QStringLiteral("是否新增报价单-");
        texts.modifyQuestion = QStringLiteral("是否修改报价资料-");
        texts.newSuccess = QStringLiteral("报价单新增成功!");
        texts.modifySuccess = QStringLiteral("报价资料修改成功!");
        texts.logNew = QStringLiteral("新增报价单-");
        texts.logModify = QStringLiteral("修改报价资料-");
        texts.logDelete = QStringLiteral("删除报价资料-");
        texts.noLines = QStringLiteral("请输入报价明细数据!");
        texts.noQuantity = QStringLiteral("报价数量不能为零!");
        texts.title = QStringLiteral("业务报价单");
        // The quotation itself comes with the customer (printDatasets).
        const QString lines = QStringLiteral("业务报价明细资料");
        quote.printFormats = {{QStringLiteral("打印客户报价"),
                               QStringLiteral("业务报价单-不带统计"), lines, QString(), true},
                              {QStringLiteral("打印客户报价-带统计"), QStringLiteral("业务报价单"),
                               lines, QString(), true}};
        return quote;
    }();
    return kind;
}

// The frame receives *this while this object is still under construction, so its constructor must
// not depend on members that are initialised after it.
QuotationRules::QuotationRules(Session &session, DataModule &dm, Messages &messages,
                               QObject *frameParent)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_frame(
          std::make_unique<DocumentFrame>(session, dm, messages, Descriptor(), *this, frameParent))
    , m_printed(std::make_unique<Dataset>(dm.Connection1()))
    , m_customer(std::make_unique<Dataset>(dm.Connection1()))
{
}

QuotationRules::~QuotationRules() = default;

// The where text follows the alias h directly and so needs its own leading space. It is inserted
// before the row limit by a separate arg call, so it must not contain a percent sign followed by a
// digit, or the limit could land in the wrong place. Within one 报价日期 the higher 编号 comes first.
void QuotationRules::list(const QString &where, const SqlParams &params)
{
    // Remembered before the query runs, so that saved can list with the same filter again.
    m_where = where;
    m_params = params;
    // The branch fragments name shopid alone: the customer's name comes by a subquery, so
    // only the quotation table is in the outer query.
    m_dm.RunSql(m_frame->header(),
                QStringLiteral("select h.*, (select c.名称 from Zorvik_客户资料 c where "
                               "c.编号=h.单位编号) as 报价单位 from Zorvik_业务报价主表 h%1 "
                               "order by h.报价日期 desc, h.编号 desc limit %2")
                    .arg(where)
                    .arg(rowLimit),
                params);
    m_frame->header().first();
}

void QuotationRules::Open()
{
    m_dm.EnsureOpen(m_dm.Q_unit);
    if (!m_dm.Q_Product.isOpen())
        m_dm.Q_Product.open();
    // BranchWhereFilter stands alone here, while BranchAndFilter is appended wherever a condition
    // already opens the where clause.
    list(m_session.BranchWhereFilter, {});
}

bool QuotationRules::FilterStatus(const QString &status)
{
    // Relisting would replace the header row being edited, so the filter is refused. Unlike
    // Search, this gives no message, and the caller has only the false result to go by.
    if (m_frame->editing())
        return false;
    // "全部" lists the quotations that have a status; one never given one is left out.
    if (status.isEmpty())
        list(QStringLiteral(" where coalesce(h.状态,'')<>''") + m_session.BranchAndFilter, {});
    else
        list(QStringLiteral(" where h.状态=:s") + m_session.BranchAndFilter, {{"s", status}});
    return true;
}

bool QuotationRules::Search(const QString &text)
{
    if (m_frame->editing()) {
        MsgInProgress(m_messages);
        return false;
    }
    const QString like = m_dm.Connection1()->dialect().caseInsensitiveLike();
    // The brackets around the two alternatives matter: without them the branch filter would bind
    // to the customer test alone, and a match on 项目 would show quotations of other branches.
    list(QStringLiteral(" where (h.项目 %1 :t%2 or h.单位编号 in (select 编号 from "
                        "Zorvik_客户资料 where 名称 %1 :t%2))%3")
             .arg(like, Dialect::likeEscape(), m_session.BranchAndFilter),
         {{"t", Dialect::likeContains(text)}});
    return true;
}

void QuotationRules::GoodsTyped(const QString &text)
{
    // The entry follows each change of the box, so AddItem can later work from it without touching
    // any widget.
    m_frame->entry().goods = text;
    // "0" marks a free-text item: there is nothing to search.
    if (text == u"0")
        m_frame->HideMatches();
    else
        m_frame->GoodsTyped(text);
}

// Enter has several outcomes: "0" goes straight to the name box, no open match list hands the text
// to the frame, an open but empty list is closed, and otherwise the match is picked.
void QuotationRules::GoodsEnter(const QString &text)
{
    m_frame->entry().goods = text;
    if (text == u"0") {
        m_frame->HideMatches();
        m_focus = QStringLiteral("e_proname");
        return;
    }
    if (!m_frame->matchesShown()) {
        m_frame->GoodsEnter(text); // on an internet connection Enter searches
        return;
    }
    // PickMatch is reached only with at least one match in the list.
    if (m_frame->matches().isEmpty()) {
        m_frame->HideMatches();
        return;
    }
    m_frame->PickMatch();
    // The frame decides where to go after a pick; its answer is copied because callers of this
    // class look at m_focus.
    m_focus = m_frame->focus();
}

// The frame is told only when the name becomes empty, which clears the entry panel. Any other
// change keeps the goods, price and note, so the user can reword the name of a chosen item.
void QuotationRules::NameChanged(const QString &name)
{
    m_frame->entry().name = name;
    if (name.isEmpty())
        m_frame->NameChanged();
}

// Fills the panel from the goods record: quantity 1, the unit, 贵宾价 as the price and 保修备注 as the
// note. The user can still change them before AddItem reads the entry.
void QuotationRules::goodsChosen(LineEntry &entry)
{
    QSqlQuery goods = m_dm.Connection1()->exec(
        QStringLiteral("select 单位,贵宾价,保修备注 from 商品资料 where 商品编号=:g"),
        {{"g", entry.goodsId()}});
    // When the goods number is not found, the entry stays as it was.
    if (!m_dm.Connection1()->next(goods))
        return;
    entry.quantity = QStringLiteral("1");
    entry.unit = goods.value(0).toString();
    // The unit is plain text in a quotation, so no unit number may remain from an earlier entry.
    entry.unitId = 0;
    entry.price = MoneyEntryText(Money::fromSql(goods.value(1)));
    entry.note = goods.value(2).toString();
}

// Returns true only when the line has been posted. On a refusal or an error the panel keeps its
// values, so the user can correct them and try again.
bool QuotationRules::AddItem()
{
    if (!m_frame->editing())
        return false;
    LineEntry &entry = m_frame->entry();
    // Text that is not a number becomes zero, and the rest is rounded to a whole number before the
    // check: "abc" and "0.4" both end as 0 and are refused below, while "2.6" is stored as 3.
    const Money quantity = Money::parse(entry.quantity).value_or(Money()).rounded(0);
    // All the conditions are worked out here, but only the first one refused is reported, so the
    // order of the rows is the order in which the user meets the messages.
    const struct {
        bool refused;
        const char *message;
        const char *focus;
    } checks[] = {
        {entry.goods.trimmed().isEmpty(), "商品编号不能为空!", "E_tm"},
        {entry.name.trimmed().isEmpty(), "商品名字不能为空!", "e_proname"},
        {quantity.isZero(), "报价数量不能为零!", "e_quantity"},
        {entry.unit.trimmed().isEmpty(), "报价单位不能为空!", "e_unit"},
    };
    for (const auto &check : checks) {
        if (check.refused) {
            m_messages.ShowInfo(QString::fromUtf8(check.message));
            m_focus = QString::fromLatin1(check.focus);
            return false;
        }
    }
    // An empty or unreadable price counts as zero and is not refused by the checks above;
    // RefusesEntryValues still has its say on both values.
    const Money price = Money::parse(entry.price).value_or(Money());
    if (m_frame->RefusesEntryValues(quantity, price)) {
        m_focus = m_frame->focus();
        return false;
    }
    Dataset &lines = m_frame->lines();
    // A DatasetAbort ends the call without a message from here. Any other standard exception
    // cancels the new row and is shown.
    try {
        lines.append();
        lines.setValue(QStringLiteral("单号"), m_frame->number());
        lines.setValue(QStringLiteral("商品编号"), entry.goodsId());
        lines.setValue(QStringLiteral("商品名称"), entry.name.trimmed());
        lines.setValue(QStringLiteral("数量"), QVariant::fromValue(quantity));
        lines.setValue(QStringLiteral("单位"), entry.unit.trimmed());
        lines.setValue(QStringLiteral("价格"), QVariant::fromValue(price));
        lines.setValue(QStringLiteral("备注"), SqlText(entry.note));
        lines.post();
    } catch (const DatasetAbort &) {
        return false;
    } catch (const std::exception &error) {
        lines.cancel();
        m_messages.ShowError(error);
        return false;
    }
    // The name box is emptied, and with it the rest of the panel.
    NameChanged(QString());
    m_focus = QStringLiteral("E_tm");
    return true;
}

// Copies the lines only; the header starts from the defaults of a new quotation. True means that a
// new quotation was opened, not that every line arrived, since an error while copying is shown and
// still returns true.
bool QuotationRules::CopyAsNew()
{
    if (m_frame->editing())
        return false;
    QList<QVariantList> items;
    // Read before New, because afterwards number() gives the new quotation's number and the source
    // could no longer be found by it.
    QSqlQuery stored = m_dm.Connection1()->exec(
        QStringLiteral("select 商品编号,商品名称,数量,单位,价格,备注 from Zorvik_业务报价明细 "
                       "where 单号=:n order by 商品名称, 编号"),
        {{"n", m_frame->number()}});
    while (m_dm.Connection1()->next(stored))
        items.append({stored.value(0), stored.value(1), Money::fromSql(stored.value(2)).toSqlText(),
                      stored.value(3), Money::fromSql(stored.value(4)).toSqlText(),
                      stored.value(5)});
    // The rows are already held in items, so the result set is released before New starts its own
    // work.
    stored.finish();
    // If no new quotation is opened, nothing has been written and the lines read above are simply
    // dropped.
    if (!m_frame->New())
        return false;
    Dataset &lines = m_frame->lines();
    const QString number = m_frame->number();
    // Must stay in the order of the select list above, as the values are matched by position:
    // item[2] is 数量 and item[4] is 价格.
    const QStringList columns = {QStringLiteral("商品编号"), QStringLiteral("商品名称"),
                                 QStringLiteral("数量"),     QStringLiteral("单位"),
                                 QStringLiteral("价格"),     QStringLiteral("备注")};
    try {
        for (const QVariantList &item : items) {
            lines.append();
            lines.setValue(QStringLiteral("单号"), number);
            for (int i = 0; i < columns.size(); ++i)
                lines.setValue(columns[i], item[i]);
            lines.post();
        }
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
    m_focus = QStringLiteral("a1");
    return true;
}

// The list is run again with the last filter. If the saved quotation no longer fits it, for
// instance because its status changed from 报价中 to 已完成 under a status filter, the list does not
// contain it and locate has no row to find.
void QuotationRules::saved(const QString &number)
{
    // The list shows the saved quotation with its customer's name.
    list(m_where, m_params);
    m_frame->header().locate(QStringLiteral("单号"), number);
}

QuotationRules::Totals QuotationRules::totals() const
{
    Totals sums;
    sums.items = m_frame->totals().amount;
    const Dataset &header = m_frame->header();
    // Without a current header row, the other amount keeps its default value.
    if (header.isOpen() && header.recNo() >= 0)
        sums.others = header.asMoney(QStringLiteral("工程费"));
    return sums;
}

// Looked up by the header's 单位编号 and not taken from the list's 报价单位, which holds the name as it
// was when the list was read and would be out of date once another customer is chosen.
QString QuotationRules::customerName() const
{
    const Dataset &header = m_frame->header();
    if (!header.isOpen() || header.recNo() < 0)
        return {};
    return m_dm.Connection1()
        ->scalar(QStringLiteral("select 名称 from Zorvik_客户资料 where 编号=:c"),
                 {{"c", header.asInt(QStringLiteral("单位编号"))}})
        .toString();
}

PrintOutcome QuotationRules::Print(int format, bool design)
{
    return m_frame->Print(format, design);
}

void QuotationRules::newDefaults(Dataset &header)
{
    header.setValue(QStringLiteral("输入日期"), m_session.CurrentDate);
    header.setValue(QStringLiteral("工程费"), QVariant::fromValue(Money()));
    m_focus = QStringLiteral("a1");
}

// Checks run from top to bottom and the first failure is returned with its message and the box to
// go to; nullopt accepts the document. The lines argument has no name because the amounts come
// from totals(), which asks the frame.
std::optional<Refusal> QuotationRules::validate(const Dataset &header, const Dataset &)
{
    // Null, an empty text and one made only of spaces all count as empty.
    const auto empty = [&header](const char *column) {
        return header.value(QString::fromUtf8(column)).toString().trimmed().isEmpty();
    };
    if (empty("报价日期"))
        return Refusal{QStringLiteral("报价日期不能为空,请重新输入!"), QStringLiteral("a11")};
    if (empty("项目"))
        return Refusal{QStringLiteral("报价项目不能为空,请重新输入!"), QStringLiteral("a1")};
    // A customer number of 0 stands for no customer chosen.
    if (header.asInt(QStringLiteral("单位编号")) == 0)
        return Refusal{QStringLiteral("报价客户不能为空,请重新输入!"), QStringLiteral("a3")};
    if (empty("联系人"))
        return Refusal{QStringLiteral("联系人不能为空,请重新输入!"), QStringLiteral("a4")};
    if (totals().total().isZero())
        return Refusal{QStringLiteral("报价金额不能为零,请重新输入!"), QStringLiteral("E_tm")};
    return std::nullopt;
}

// Customer 甲 with 项目 空调 gives "甲-空调"; without a customer name the text starts with the dash.
QString QuotationRules::subject(const Dataset &header)
{
    return customerName() + u'-' + header.asString(QStringLiteral("项目"));
}

// The quotation is read from its table by number, so the sheet shows the header as stored there.
// Both datasets are reused, and another call replaces their rows.
QList<QPair<QString, Dataset *>> QuotationRules::printDatasets(const Dataset &header)
{
    // A layout's field outside the lines reads the first row of its data item: the quotation
    // goes alone, with its customer's name, and the customer's own row beside it.
    m_dm.RunSql(
        *m_printed,
        QStringLiteral("select h.*, c.名称 as 报价单位 from Zorvik_业务报价主表 h left join "
                       "Zorvik_客户资料 c on c.编号=h.单位编号 where h.单号=:n"),
        {{"n", header.asString(QStringLiteral("单号"))}});
    m_dm.RunSql(*m_customer, QStringLiteral("select * from Zorvik_客户资料 where 编号=:c"),
                {{"c", header.asInt(QStringLiteral("单位编号"))}});
    // The pointers are only lent: the datasets belong to this object, which must outlive their use
    // in printing.
    return {{QStringLiteral("业务报价资料"), m_printed.get()},
            {QStringLiteral("客户详细资料"), m_customer.get()}};
}

// Amounts go out as text with two decimals. 报价时间 is the session's current date, not the 报价日期
// stored in the header, and 其它金额 carries 工程费.
QList<QPair<QString, QVariant>> QuotationRules::printVariables(const Dataset &header)
{
    const Totals sums = totals();
    // The header stores only the employee's number; if no employee has it, the printed name is
    // empty.
    const QString employee = m_dm.Connection1()
                                 ->scalar(QStringLiteral("select 名字 from 雇员资料 where 编号=:e"),
                                          {{"e", header.asInt(QStringLiteral("报价人员"))}})
                                 .toString();
    return {
        {QStringLiteral("报价时间"), m_session.CurrentDate.toString(QStringLiteral("yyyy-MM-dd"))},
        {QStringLiteral("操作员姓名"), m_session.OperatorName},
        {QStringLiteral("报价员工"), employee},
        {QStringLiteral("用料金额"), sums.items.toString(2)},
        {QStringLiteral("其它金额"), sums.others.toString(2)},
        {QStringLiteral("报价总额"), sums.total().toString(2)},
        {QStringLiteral("收费备注"), header.asString(QStringLiteral("收费备注"))}};
}
