/*
 * Carries one kind of bill through listing, entry, saving, printing, settling and deletion; a
 * DocumentDescriptor supplies its tables, texts and rights, and DocumentHooks its special rules.
 * While browsing, the line dataset reads the stored lines on Connection1 and follows the header's
 * current row. During entry it works on a scratch table on Connection2, and saving writes header
 * and lines to Connection1 as one unit. m_state decides where lines are loaded from, while
 * m_loadedNumber and m_linesLoaded keep the same lines from loading twice. New or Modify comes
 * first, then goods entry and AddLine, then Save or Cancel.
 */
#include "core/frame/document_frame.h"

#include "core/app/data_module.h"
#include "core/app/numbering.h"
#include "core/data/db_error.h"
#include "core/data/field_format.h"
#include "core/data/sql_name.h"
#include "core/data/transaction.h"
#include "core/login/rights.h"
#include "core/report/document_marks.h"
#include "core/report/report_source.h"
#include "schema/batch_insert.h"
#include "schema/posting_service.h"

#include <QScopedValueRollback>

namespace {

const QString kUnitMissing = QStringLiteral("请重新选择产品或更新商品资料-没有商品主单位!");
// Box names that go into m_focus, which tells the window where the operator should continue.
const QString kGoodsBox = QStringLiteral("E_tm");
const QString kQuantityBox = QStringLiteral("e_quantity");
const QString kPriceBox = QStringLiteral("e_price");

} // namespace

// The quantity times the unit price, in Money arithmetic. The calculated column 小计 shows this
// result, and totals() adds up that column, so the amount save() stores in the header comes from
// here too.
Money DocumentHooks::lineAmount(const Dataset &line, const QString &priceColumn)
{
    return line.asMoney(QStringLiteral("数量")).times(line.asMoney(priceColumn));
}

DocumentFrame::DocumentFrame(Session &session, DataModule &dm, Messages &messages,
                             const DocumentDescriptor &kind, DocumentHooks &hooks, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_kind(kind)
    , m_hooks(hooks)
    , m_header(std::make_unique<Dataset>(dm.Connection1()))
    , m_lines(std::make_unique<Dataset>(dm.Connection1()))
{
    m_header->setUpdateTable(kind.posting.headerTable);
    m_lines->setUpdateTable(kind.posting.lineTable);
    const QString goods = QStringLiteral("商品编号");
    // These fields are looked up by goods or unit number in the data module's shared datasets, not
    // stored with the line. Open() opens both datasets before it loads any lines.
    m_lines->addLookupField(QStringLiteral("品名"), goods, &dm.Q_Product, goods,
                            QStringLiteral("品名"));
    m_lines->addLookupField(QStringLiteral("商品类别"), goods, &dm.Q_Product, goods,
                            QStringLiteral("类别"));
    if (!kind.unitColumn.isEmpty())
        m_lines->addLookupField(QStringLiteral("单位"), kind.unitColumn, &dm.Q_unit,
                                QStringLiteral("编号"), QStringLiteral("单位"));
    m_lines->addCalculatedField(QStringLiteral("小计"),
                                [this, price = kind.priceColumn](const Dataset &line) {
                                    // Text keeps the decimal digits exact until totals() reads
                                    // them back with Money::fromSql(); a floating value could
                                    // change them on the way.
                                    return QVariant(m_hooks.lineAmount(line, price).toSqlText());
                                });
    m_lines->setFieldType(QStringLiteral("小计"), FieldType::money());
    dm.Q_Product.serve(*m_lines, goods);

    connect(m_header.get(), &Dataset::afterScroll, this, &DocumentFrame::headerMoved);
    // The number can change without a scroll: New() appends a row first and fills in its number
    // afterwards. Only this signal then makes the lines load under the new number.
    connect(m_header.get(), &Dataset::fieldChanged, this, [this](const QString &field) {
        if (field.compare(m_kind.posting.numberColumn, Qt::CaseInsensitive) == 0)
            headerMoved();
    });
}

DocumentFrame::~DocumentFrame() = default;

bool DocumentFrame::checkRight(int right)
{
    return CheckRight(m_session, *m_dm.Connection1(), m_messages, right);
}

QString DocumentFrame::saveCaption() const
{
    return editing() ? QStringLiteral("确定") : QStringLiteral("新增");
}

QString DocumentFrame::modifyCaption() const
{
    return editing() ? QStringLiteral("取消") : QStringLiteral("修改");
}

// Empty when the header is closed or has no current row, so callers such as headerMoved() can ask
// without checking first.
QString DocumentFrame::number() const
{
    if (!m_header->isOpen() || m_header->recNo() < 0)
        return {};
    return m_header->asString(m_kind.posting.numberColumn);
}

void DocumentFrame::setState(EditState state)
{
    m_state = state;
    // The shared mode tells SetEditButtons4 how to show the buttons: 0 editing, 1 browsing.
    m_session.FormMode = state == EditState::Browse ? 1 : 0;
    emit stateChanged();
}

// ---- 1. Opening, 2. lines follow the header --------------------------------------------

QStringList DocumentFrame::Open()
{
    // Set directly rather than through setState(): stateChanged goes out further down, once the
    // header and its lines are loaded.
    m_state = EditState::Browse;
    m_dm.EnsureOpen(m_dm.Q_unit);
    if (!m_dm.Q_Product.isOpen())
        m_dm.Q_Product.open();
    const QString table = SqlName(m_kind.posting.headerTable);
    const bool internet = m_session.DeploymentType == QStringLiteral("互联网");
    const QStringList scope = m_hooks.listScope();
    QString newest;
    // The inner query picks the 30 newest bills and the outer one puts them in ascending order, so
    // that last() below lands on the newest. The branch condition is needed in both places, once
    // as a where clause and once as an addition to one.
    if (scope.isEmpty()) {
        // The branch fragments carry only the branch number the login read.
        newest = QStringLiteral("select * from %1 where 流水号 in (select 流水号 from %1 %2 order "
                                "by 流水号 desc limit 30)%3 order by 流水号")
                     .arg(table, m_session.BranchWhereFilter, m_session.BranchAndFilter);
    } else {
        // A union of index walks, one per condition, rather than an OR over the whole table.
        QStringList walks;
        // Conditions A and B become two selects joined by union. It drops duplicates, so a bill
        // that meets both conditions counts once towards the 30.
        for (const QString &condition : scope)
            walks << QStringLiteral("select 流水号 from %1 where %2").arg(table, condition);
        newest = QStringLiteral("select * from %1 where 流水号 in (select 流水号 from (%2) s "
                                "order by 流水号 desc limit 30) order by 流水号")
                     .arg(table, walks.join(QStringLiteral(" union ")));
    }
    // The header is opened even when the list is to start empty: New() appends to it and needs its
    // columns.
    const bool emptyList = internet && m_kind.internetEmptyList;
    m_dm.RunSql(*m_header,
                emptyList ? QStringLiteral("select * from %1 where 流水号=0").arg(table) : newest);
    m_header->last();
    // The cursor need not move in last(), for instance with no rows, and then no scroll signal
    // arrives. If the signal did come, this call finds the number loaded and returns.
    headerMoved();
    emit stateChanged();
    if (internet)
        return {};
    // The caller receives the names to search by: warehouses or partners, depending on the kind.
    // On an internet connection neither query runs.
    if (m_kind.searchBy == SearchBy::Warehouse)
        return FillCombo(m_dm,
                         QStringLiteral("select 仓库名字 from 仓库资料 %1 order by shopid")
                             .arg(m_session.BranchWhereFilter),
                         QStringLiteral("仓库名字"));
    if (m_kind.partnerListSql.isEmpty())
        return {};
    return FillCombo(m_dm, m_kind.partnerListSql, QStringLiteral("名称"));
}

QString DocumentFrame::initialSearchText() const
{
    // Six digits, year then month, from the session's date and not from the machine's clock.
    if (!m_kind.searchStartsWithMonth)
        return {};
    return m_session.CurrentDate.toString(QStringLiteral("yyyyMM"));
}

void DocumentFrame::Prior()
{
    PriorRecord(m_messages, *m_header);
}

void DocumentFrame::Next()
{
    NextRecord(m_messages, *m_header);
}

void DocumentFrame::headerMoved()
{
    // While a save runs, the number may change and a rollback may move rows back: the lines
    // being saved stay where they are.
    if (m_saving)
        return;
    // A number already loaded is skipped, so a repeated signal does not replace lines under entry.
    // Whoever needs the same number read again clears m_linesLoaded first, as Cancel() does.
    const QString current = number();
    if (m_linesLoaded && current == m_loadedNumber)
        return;
    loadLines(current);
}

// A kind that names no scratch table of its own uses its line table's name, on Connection2. Since
// the name may be the same on both sides, only the connection tells scratch lines from stored
// ones.
QString DocumentFrame::scratchTable() const
{
    return m_kind.scratchTable.isEmpty() ? m_kind.posting.lineTable : m_kind.scratchTable;
}

// Moves the line dataset to the other connection and changes the table its edits go to along with
// it; one without the other would write lines to the wrong place. It loads nothing, so loadLines()
// has to follow.
void DocumentFrame::useScratchLines(bool scratch)
{
    const DatabasePtr connection = scratch ? m_dm.Connection2() : m_dm.Connection1();
    if (m_lines->connection() == connection)
        return;
    m_lines->setConnection(connection);
    m_lines->setUpdateTable(scratch ? scratchTable() : m_kind.posting.lineTable);
}

// In state New the scratch table is emptied first, so lines left from an earlier entry do not turn
// up under the new number. State Modify takes neither branch: Modify() has already filled the
// scratch table and switched to it, and emptying it here would lose the lines to be changed.
void DocumentFrame::loadLines(const QString &number)
{
    if (m_state == EditState::Browse) {
        useScratchLines(false);
    } else if (m_state == EditState::New) {
        useScratchLines(true);
        m_dm.ClearScratch(scratchTable());
    }
    // Taken from the connection and not from the state, so that the table name always fits the
    // connection the query runs on.
    const bool scratch = m_lines->connection() == m_dm.Connection2();
    m_dm.RunSql(*m_lines,
                QStringLiteral("select * from %1 where %2=:a order by %3")
                    .arg(SqlName(scratch ? scratchTable() : m_kind.posting.lineTable),
                         SqlName(m_kind.posting.lineNumberColumn), SqlName(m_kind.lineOrderColumn)),
                {{"a", number}});
    // Recorded only after the query has succeeded: if it throws, the next headerMoved() tries
    // again. Recorded before the signal: a slot that leads back to headerMoved() finds the lines
    // loaded and does not start a second load.
    m_loadedNumber = number;
    m_linesLoaded = true;
    emit linesLoaded();
}

// ---- 3. New ------------------------------------------------------------------------------

QString DocumentFrame::newNumber()
{
    // This number is a proposal for the time of entry. save() passes it to confirmNumber(), which
    // may return another one.
    Database &db = *m_dm.Connection1();
    const PostingKind &posting = m_kind.posting;
    return m_kind.numberRoutine == NumberRoutine::BillNo
               ? NewBillNo(db, m_session, m_kind.numberPrefix, posting.headerTable,
                           posting.numberColumn)
               : NewCodeNo(db, m_session, m_kind.numberPrefix, posting.headerTable,
                           posting.numberColumn);
}

// Settles the number while the save is running. Routine, prefix, table and column have to be the
// same as in newNumber(), or a proposal would be checked against a different series from the one
// it was drawn from.
QString DocumentFrame::confirmNumber(const QString &proposed)
{
    Database &db = *m_dm.Connection1();
    const PostingKind &posting = m_kind.posting;
    return m_kind.numberRoutine == NumberRoutine::BillNo
               ? ConfirmBillNo(db, m_session, proposed, m_kind.numberPrefix, posting.headerTable,
                               posting.numberColumn)
               : ConfirmCodeNo(db, m_session, proposed, m_kind.numberPrefix, posting.headerTable,
                               posting.numberColumn);
}

bool DocumentFrame::New()
{
    if (editing() || !checkRight(m_kind.rights.create) || m_hooks.refusesNew(m_messages))
        return false;
    // The number is fetched before anything changes, so a failure here leaves the window browsing
    // with its header and lines untouched.
    QString proposed;
    try {
        proposed = newNumber();
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return false;
    }
    // The state has to be New before append(): the new row and its number lead to headerMoved(),
    // and loadLines() turns to the emptied scratch table only in that state. stateChanged follows
    // at the end, when the defaults are in place.
    m_state = EditState::New;
    m_session.FormMode = 0;
    m_header->append();
    m_header->setValue(m_kind.posting.numberColumn, proposed);
    for (const QString &column : m_kind.dateColumns)
        m_header->setValue(column, m_session.CurrentDate);
    stampEntry();
    m_header->setValue(m_kind.posting.branchColumn, m_session.CurrentBranchId);
    // Runs after the common defaults, so a kind can overwrite them.
    m_hooks.newDefaults(*m_header);
    resetEntry();
    m_focus = m_kind.newFocus;
    emit stateChanged();
    return true;
}

// Called for a new bill and again when a modified one is saved, so the entry columns then tell of
// the latest save. A kind without one of these columns leaves its name empty, and operatorById
// chooses between the operator's number and name.
void DocumentFrame::stampEntry()
{
    if (!m_kind.entryDateColumn.isEmpty())
        m_header->setValue(m_kind.entryDateColumn, m_session.CurrentDate);
    if (!m_kind.operatorColumn.isEmpty())
        m_header->setValue(m_kind.operatorColumn, m_kind.operatorById
                                                      ? QVariant(m_session.CurrentOperatorId)
                                                      : QVariant(SqlText(m_session.OperatorName)));
    if (!m_kind.employeeColumn.isEmpty())
        m_header->setValue(m_kind.employeeColumn, m_session.DefaultEmployeeId);
}

// ---- 4. Goods lookup -------------------------------------------------------------------

Dataset &DocumentFrame::matches()
{
    return m_dm.Q_foundpro;
}

// True when the kind takes no goods at this point. Only the typed goods text is dropped, the rest
// of the entry stays, and the focus goes to the box the hook names. Typing, Enter and the goods
// picker ask here before they go on.
bool DocumentFrame::goodsRefused()
{
    const std::optional<Refusal> refusal = m_hooks.goodsRefused();
    if (!refusal)
        return false;
    m_messages.Inform(refusal->message, QStringLiteral("操作提示!"));
    m_entry.goods.clear();
    m_focus = refusal->focus;
    emit entryChanged();
    return true;
}

void DocumentFrame::GoodsTyped(const QString &text)
{
    // Comes before the returns below, so that changed or emptied text lets go of the picked goods
    // even where no search runs.
    if (text != m_entry.goods)
        goodsBoxEdited(text);
    // On an internet connection every key would be a round trip: there only Enter searches.
    if (text.isEmpty() || !editing() || goodsRefused() ||
        m_session.DeploymentType == QStringLiteral("互联网"))
        return;
    m_dm.SearchProducts(text);
    // The signal goes out once, when the list opens; further keys only search again.
    if (!m_matchesShown) {
        m_matchesShown = true;
        emit matchesShownChanged(true);
    }
}

void DocumentFrame::goodsBoxEdited(const QString &text)
{
    // A filled name is the mark of picked goods: applyPicked() sets it, and typed text alone never
    // does.
    const bool picked = !m_entry.name.isEmpty();
    m_entry.goods = text;
    if (!picked)
        return; // what the operator typed beside the box waits for the goods
    if (text.isEmpty()) {
        // Emptied: the panel starts again, as after a line.
        m_entry.name.clear();
        NameChanged();
        return;
    }
    // Another text no longer names the picked goods: a line never takes one goods' number with
    // another's name, unit and price. Quantity and remark stay for the goods picked next.
    LineEntry typed;
    typed.goods = text;
    typed.quantity = m_entry.quantity;
    typed.note = m_entry.note;
    typed.price = MoneyEntryText(Money());
    // With goods 12 picked and quantity 3 typed, changing the box to 125 leaves goods 125,
    // quantity 3, a zero price and neither name nor unit. addLine() refuses such an entry for its
    // missing unit.
    m_entry = typed;
    emit entryChanged();
}

void DocumentFrame::GoodsEnter(const QString &text)
{
    if (text.isEmpty() || !editing() || goodsRefused())
        return;
    if (m_session.DeploymentType == QStringLiteral("互联网")) {
        m_dm.SearchProducts(text);
        m_matchesShown = true;
        emit matchesShownChanged(true);
        return;
    }
    // Away from the internet, typing has already searched. Enter takes the current match or, when
    // there is none, opens the quick editor; a quickEditorMode of 0 means the kind has none.
    if (!m_matchesShown)
        return;
    if (!m_dm.Q_foundpro.isEmpty())
        PickMatch();
    else if (m_kind.quickEditorMode != 0)
        OpenQuickEditor();
}

void DocumentFrame::PickMatch()
{
    Dataset &found = m_dm.Q_foundpro;
    if (!found.isOpen() || found.isEmpty())
        return;
    // Only these four fields come from the match list. Note and average price keep the defaults of
    // PickedGoods, and applyPicked() copies those into the entry as well.
    PickedGoods goods;
    goods.id = found.asInt(QStringLiteral("商品编号"));
    goods.name = found.asString(QStringLiteral("品名"));
    goods.category = found.asString(QStringLiteral("类别"));
    goods.origin = found.asString(QStringLiteral("产地"));
    applyPicked(goods);
}

void DocumentFrame::HideMatches()
{
    if (!m_matchesShown)
        return;
    m_matchesShown = false;
    emit matchesShownChanged(false);
}

void DocumentFrame::OpenGoodsPicker()
{
    if (!editing() || !m_picking || goodsRefused())
        return;
    // The shared mode is lent to the picker while it is open. Setting it back to 0 restores the
    // editing value of setState(), which is right because editing() was checked above.
    m_session.FormMode = m_kind.goodsPickerMode;
    const std::optional<PickedGoods> goods = m_picking->pickGoods(m_kind.goodsPickerMode);
    m_session.FormMode = 0;
    if (goods)
        applyPicked(*goods);
}

void DocumentFrame::OpenQuickEditor()
{
    if (!editing() || !m_picking || !checkRight(QuickGoodsEditRight))
        return;
    m_session.ProductPickerMode = m_kind.quickEditorMode;
    // No result leaves the entry as it was. Goods that were edited or created go the same way as a
    // picked match.
    if (const std::optional<PickedGoods> goods =
            m_picking->editGoods(m_kind.quickEditorMode, m_entry.goods))
        applyPicked(*goods);
}

// Every way of picking goods ends here. The name has to be filled before NameChanged() runs, since
// that method takes an empty name as a cleared entry and would wipe the goods number just set.
void DocumentFrame::applyPicked(const PickedGoods &goods)
{
    m_entry.goods = QString::number(goods.id);
    m_entry.name = goods.name;
    m_entry.category = goods.category;
    m_entry.origin = goods.origin;
    m_entry.note = goods.note;
    m_entry.cost = goods.averagePrice;
    NameChanged();
    m_focus = m_kind.pickedFocus;
    HideMatches();
}

// Brings the rest of the entry in line with the name. An empty name replaces the whole entry,
// quantity and note included, with a fresh one at price zero. A filled name loads price and unit:
// the two load calls leave their results in shared session fields, which are read straight after
// each call, before anything else can overwrite them.
void DocumentFrame::NameChanged()
{
    if (m_entry.name.isEmpty()) {
        m_entry = LineEntry{};
        m_entry.price = MoneyEntryText(Money());
        m_hooks.entryCleared(m_entry);
    } else {
        m_entry.price = MoneyEntryText(
            m_dm.LoadProductCost(m_entry.goodsId()) ? m_session.ProductBuyPrice : Money());
        if (m_dm.LoadUnitPrice(m_entry.goodsId())) {
            m_entry.unit = m_session.ScratchText2;
            m_entry.unitId = m_session.UnitPriceId;
            m_entry.unitRatio = m_session.UnitRatio;
        } else {
            // Goods without a unit price keep an empty unit, and it is this empty text that makes
            // addLine() refuse the line.
            m_entry.unit.clear();
            m_entry.unitId = 0;
            m_entry.unitRatio = Money();
        }
        // Called last, so the kind can replace the price or unit just loaded.
        m_hooks.goodsChosen(m_entry);
    }
    emit entryChanged();
}

// Switches the picked goods to another of their units, with its ratio and price. If the goods have
// no such unit, the result is false and the entry stays as it was.
bool DocumentFrame::ChooseUnit(const QString &unit)
{
    QSqlQuery row = m_dm.Connection1()->exec(
        QStringLiteral("select 编号,销售价,比例 from 商品价格 where 商品编号=:a and 单位=:b"),
        {{"a", m_entry.goodsId()}, {"b", unit}});
    if (!row.next())
        return false;
    m_entry.unit = unit;
    m_entry.unitId = row.value(0).toInt();
    m_entry.unitRatio = Money::fromSql(row.value(2));
    // Without a unitPriceGoodsColumn the unit's own 销售价 counts. Otherwise the price comes from
    // that column of the goods and is scaled to the unit.
    m_entry.price = MoneyEntryText(
        m_kind.unitPriceGoodsColumn.isEmpty()
            ? Money::fromSql(row.value(1))
            : GoodsPriceForUnit(m_kind.unitPriceGoodsColumn, m_entry.goodsId(), m_entry.unitId));
    return true;
}

// The goods' price for one base unit, times the ratio of the unit. A price of 2.50 and a ratio of
// 12 give 30.00; a ratio of 0 or null leaves 2.50. The result is zero when the unit does not
// belong to the goods.
Money DocumentFrame::GoodsPriceForUnit(const QString &goodsColumn, int goods, int unit) const
{
    QSqlQuery row = m_dm.Connection1()->exec(
        // A missing or non-positive ratio counts as 1, as in the postings.
        QStringLiteral("select g.%1,coalesce(case when p.比例>0 then p.比例 end,1) from 商品资料 "
                       "g inner join 商品价格 p on p.商品编号=g.商品编号 where g.商品编号=:g and "
                       "p.编号=:u")
            .arg(SqlName(goodsColumn)),
        {{"g", goods}, {"u", unit}});
    if (!row.next())
        return {};
    return Money::fromSql(row.value(0)).times(Money::fromSql(row.value(1)));
}

// Row of the line that already holds the entry's goods, or -1. Where the kind has a unit column
// the unit must match too: goods 12 by the box and goods 12 by the piece are two different lines.
int DocumentFrame::sameGoodsLine() const
{
    for (int row = 0; row < m_lines->recordCount(); ++row) {
        if (m_lines->valueAt(row, QStringLiteral("商品编号")).toInt() == m_entry.goodsId() &&
            (m_kind.unitColumn.isEmpty() ||
             m_lines->valueAt(row, m_kind.unitColumn).toInt() == m_entry.unitId))
            return row;
    }
    return -1;
}

void DocumentFrame::resetEntry()
{
    // Emptying the name is enough: NameChanged() then starts the whole entry afresh and announces
    // it.
    m_entry.name.clear();
    NameChanged();
    HideMatches();
}

// ---- 5, 6, 7. Lines --------------------------------------------------------------------

bool DocumentFrame::Guarded(const std::function<void()> &step)
{
    // Ends a DatasetAbort or a std::exception here, so neither reaches the window that started the
    // step. AddLine() and Save() keep their result in a variable outside the step, which stays
    // false when the step is cut short.
    try {
        step();
        return true;
    } catch (const DatasetAbort &) {
        return false; // the refusing hook has told the operator why
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return false;
    }
}

bool DocumentFrame::AddLine()
{
    bool added = false;
    Guarded([&] { added = addLine(); });
    return added;
}

// Holds the typed values against the rules of their columns before a line is appended, so a
// refusal leaves no unfinished row behind. The product is tested separately, because quantity and
// price can each fit their column while their amount does not fit.
bool DocumentFrame::RefusesEntryValues(Money quantity, Money price)
{
    const auto refused = [this](const QString &column, const QVariant &value, const QString &box) {
        const std::optional<QString> refusal =
            m_lines->columnRule(column).refusal(value, m_lines->displayLabel(column));
        if (refusal) {
            m_messages.ShowInfo(*refusal);
            m_focus = box;
        }
        return refusal.has_value();
    };
    if (refused(QStringLiteral("数量"), QVariant::fromValue(quantity), kQuantityBox) ||
        refused(m_kind.priceColumn, QVariant::fromValue(price), kPriceBox))
        return true;
    if (!LineAmount(quantity, price)) {
        m_messages.ShowInfo(AmountOutOfRangeText());
        m_focus = kPriceBox;
        return true;
    }
    return false;
}

// All checks come before the first write to the lines, so a refused entry changes none of them.
// The refusals for quantity, price, unit and repeated goods also point m_focus at the box to
// correct.
bool DocumentFrame::addLine()
{
    if (!editing() || !m_lines->isOpen())
        return false;
    if (!m_entry.name.isEmpty() && !m_hooks.confirmLine(m_entry, m_focus))
        return false;
    if (m_entry.name.isEmpty())
        m_focus = kGoodsBox; // the unit check below refuses
    // Text that cannot be read counts as 0. Rounding comes before the zero test: 0.004 becomes
    // 0.00 and is refused unless the kind allows a zero quantity.
    const Money quantity = Money::parse(m_entry.quantity).value_or(Money()).rounded(2);
    if (quantity.isZero() && !m_kind.zeroQuantityAllowed) {
        m_messages.ShowInfo(m_kind.texts.noQuantity);
        m_focus = kQuantityBox;
        return false;
    }
    if (const std::optional<QString> focus = m_hooks.refusesEntry(m_messages, m_entry)) {
        m_focus = *focus;
        return false;
    }
    if (m_entry.unit.isEmpty()) {
        m_messages.ShowInfo(kUnitMissing);
        m_focus = kGoodsBox;
        return false;
    }
    const Money price = Money::parse(m_entry.price).value_or(Money());
    if (RefusesEntryValues(quantity, price))
        return false;
    // With Allowed the search is skipped, and -1 means a new line. With Refused a match ends the
    // entry here. With the remaining setting the quantity is added to the line found.
    const int sameLine = m_kind.sameGoods == SameGoods::Allowed ? -1 : sameGoodsLine();
    if (m_kind.sameGoods == SameGoods::Refused && sameLine >= 0) {
        m_messages.ShowInfo(m_kind.texts.sameGoods);
        resetEntry();
        m_focus = kGoodsBox;
        return false;
    }
    if (const std::optional<QString> focus = m_hooks.refusesLine(m_messages, m_entry)) {
        m_focus = *focus;
        emit entryChanged();
        return false;
    }
    try {
        if (sameLine >= 0) {
            m_lines->setRecNo(sameLine);
            m_lines->edit();
            // A line with quantity 3 and a typed 2 becomes 5. Only the quantity is written: the
            // line keeps its own price, whatever price was typed.
            m_lines->setValue(
                QStringLiteral("数量"),
                QVariant::fromValue(m_lines->asMoney(QStringLiteral("数量")) + quantity));
            m_lines->post();
            resetEntry();
            m_focus = kGoodsBox;
            return true;
        }
        m_lines->append();
        // The number as it stands during entry; storeScratchLines() puts in the final one when the
        // save has to change it.
        m_lines->setValue(m_kind.posting.lineNumberColumn, number());
        m_lines->setValue(QStringLiteral("商品编号"), m_entry.goodsId());
        m_lines->setValue(QStringLiteral("数量"), QVariant::fromValue(quantity));
        if (!m_kind.unitColumn.isEmpty())
            m_lines->setValue(m_kind.unitColumn, m_entry.unitId);
        m_lines->setValue(m_kind.priceColumn, QVariant::fromValue(price));
        m_hooks.newLineValues(*m_lines, m_entry);
        m_lines->post();
    } catch (const DatasetAbort &) {
        return false;
    } catch (const std::exception &error) {
        // Gives up the unfinished row. Left in editing, it would make save() refuse the bill as
        // having an unwritten line.
        m_lines->cancel();
        m_messages.ShowError(error);
        return false;
    }
    resetEntry();
    m_focus = kGoodsBox;
    return true;
}

bool DocumentFrame::changeLines(const std::function<void()> &change)
{
    try {
        change();
    } catch (const DatasetAbort &) {
        return false; // the refusing hook has told the operator why
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return false;
    }
    return true;
}

bool DocumentFrame::PostLineEdit()
{
    if (!m_lines->isEditing())
        return false;
    // Reached only with a line in editing, so false means either that there was nothing to post or
    // that the post was refused.
    return changeLines([this] { m_lines->post(); });
}

bool DocumentFrame::DeleteLine()
{
    if (!editing() || IsEmptyData(m_messages, *m_lines))
        return false;
    // A true result from the guard means that the serial numbers recorded for this bill and these
    // goods forbid removing the line.
    if ((m_kind.serialNumbers || m_kind.serialLineGuard) &&
        m_dm.Guards().SerialLineGuard(m_messages, number(),
                                      m_lines->asInt(QStringLiteral("商品编号"))))
        return false;
    return changeLines([this] { m_lines->remove(); });
}

// Adds up quantities and amounts, and stops at the first line that cannot be read or that takes an
// amount or the running sum beyond the money range. `refusal` is then set and the sums cover only
// part of the bill, so save() asks usable() before it relies on them. A closed dataset gives
// zeros.
DocumentFrame::Totals DocumentFrame::totals() const
{
    Totals totals;
    if (!m_lines->isOpen())
        return totals;
    const ColumnRule money = ColumnRule::money();
    for (int row = 0; row < m_lines->recordCount(); ++row) {
        try {
            const Money amount = Money::fromSql(m_lines->valueAt(row, QStringLiteral("小计")));
            totals.quantity += Money::fromSql(m_lines->valueAt(row, QStringLiteral("数量")));
            totals.amount += amount;
            if (!money.holds(amount) || !money.holds(totals.amount)) {
                totals.refusal = AmountOutOfRangeText();
                return totals;
            }
        } catch (const std::exception &) {
            totals.refusal =
                QStringLiteral("第%1行的数量、价格或金额无法读取或超出范围，请修改或删除这一行!")
                    .arg(row + 1);
            return totals;
        }
        ++totals.lines;
    }
    return totals;
}

// ---- 8. Save -----------------------------------------------------------------------------

bool DocumentFrame::ask(const QString &question, const QString &subject)
{
    // The answer is negated because this call reports a no. The question ends with the subject or,
    // when that is empty, with the bill number.
    if (m_kind.texts.questionWithNumber)
        return !m_messages.AskYesNoIsNo(question + (subject.isEmpty() ? number() : subject));
    return m_messages.Ask(question, QStringLiteral("询问!")) == Messages::Answer::Yes;
}

// Copies the scratch lines to the stored line table on Connection1, limited to the kind's
// lineColumns. The number column is filled from `number` and not from the row: the scratch lines
// carry the proposed number, which confirmNumber() may have replaced.
void DocumentFrame::storeScratchLines(const QString &number)
{
    QList<QVariantList> rows;
    for (int row = 0; row < m_lines->recordCount(); ++row) {
        QVariantList values;
        for (const QString &column : m_kind.lineColumns) {
            QVariant value = m_lines->valueAt(row, column);
            // SQLite hands decimals back as floating values: they travel as exact text.
            if (m_lines->fieldType(column).isDecimal())
                value = Money::fromSql(value).toSqlText();
            values << (column == m_kind.posting.lineNumberColumn ? QVariant(number) : value);
        }
        rows.append(values);
    }
    InsertRows(*m_dm.Connection1(), m_kind.posting.lineTable, m_kind.lineColumns, rows);
}

bool DocumentFrame::Save()
{
    bool saved = false;
    Guarded([&] { saved = save(); });
    return saved;
}

// Runs the checks, then the question, then the writing. Every return of false leaves the state at
// New or Modify, so the operator can correct the bill and save again.
bool DocumentFrame::save()
{
    if (!editing())
        return false;
    if (m_lines->isEditing()) {
        m_messages.ShowInfo(m_kind.texts.lineUnwritten);
        return false;
    }
    DocumentTexts texts = m_kind.texts;
    m_hooks.adaptTexts(texts, *m_header);
    // The kind decides whether a bill without lines is reported before the totals or after
    // validate(). The two calls below have opposite conditions, so just one of them takes effect.
    const auto noLines = [this, &texts] {
        if (!m_lines->isEmpty())
            return false;
        m_messages.ShowInfo(texts.noLines);
        m_focus = kGoodsBox;
        return true;
    };
    if (!m_kind.linesCheckedLast && noLines())
        return false;
    const Totals sums = totals();
    if (!sums.usable()) {
        m_messages.ShowInfo(sums.refusal);
        return false;
    }
    if (const std::optional<Refusal> refusal = m_hooks.validate(*m_header, *m_lines)) {
        m_messages.ShowInfo(refusal->message);
        m_focus = refusal->focus;
        return false;
    }
    if (m_kind.linesCheckedLast && noLines())
        return false;
    const bool creating = m_state == EditState::New;
    // An answer from the hook replaces the standard question; without one, ask() puts it. A new
    // bill passes no subject, so that its question can name the proposed number.
    const std::optional<bool> own = m_hooks.askToSave(m_messages, *m_header, creating);
    const QString subject = m_hooks.subject(*m_header);
    if (!(own ? *own
              : ask(creating ? texts.newQuestion : texts.modifyQuestion,
                    creating ? QString() : subject)))
        return false;

    // Kept because the header's number may be rewritten below, and the message after the save
    // compares the two.
    const QString proposed = number();
    const Money total = sums.amount;
    Database &db = *m_dm.Connection1();
    PostingService postings(db);
    QString saved;
    try {
        // Holds headerMoved() off until the try block is left, by an exception too. Without it, a
        // changed number on a new bill would make loadLines() empty the scratch table before
        // storeScratchLines() has copied the lines.
        QScopedValueRollback saving(m_saving, true);
        RunNumberedSave(db, [&] {
            const PostingKind &posting = m_kind.posting;
            saved = creating ? confirmNumber(proposed) : proposed;
            if (saved != proposed)
                m_header->setValue(posting.numberColumn, saved);
            if (!m_kind.amountColumn.isEmpty())
                m_header->setValue(m_kind.amountColumn, QVariant::fromValue(total));
            m_hooks.writeAmounts(*m_header, total);
            m_hooks.saving(db, *m_header, creating);
            // For a modified bill the guards come first, while its stored rows are still
            // unchanged. Its old lines then have to go before storeScratchLines() adds the present
            // ones, or both sets would be stored under the number.
            if (!creating) {
                recheckGuards(db, saved);
                stampEntry();
                postings.removeLines(posting, saved);
            }
            m_header->post();
            LogOperation(db, m_session, (creating ? texts.logNew : texts.logModify) + saved);
            storeScratchLines(saved);
            // The posting receives only the kind, the number and the operator, so header and lines
            // have to be stored under that number by now.
            postings.post(posting, saved, m_session.CurrentOperatorId);
            // The false here and in the serial check stands for a saved bill; Delete() passes
            // true.
            m_hooks.posted(db, saved, false);
            if (m_kind.serialNumbers)
                m_dm.Guards().RecheckSerials(db, saved, posting.lineTable, false);
        });
    } catch (const DatasetAbort &) {
        return false;
    } catch (const std::exception &error) {
        // Everything of the save was rolled back and the header holds the operator's input.
        m_messages.ShowError(error);
        return false;
    }
    // Marks the lines on display as those of the saved number, so headerMoved() does not query
    // them again. The dataset stays on the scratch connection until other lines load, and
    // returnToBrowse() does not change that.
    m_loadedNumber = saved;
    returnToBrowse();
    if (saved != proposed)
        m_messages.ShowInfo(
            QStringLiteral("单号%1已被其他单据使用，本单据已保存为%2。").arg(proposed, saved));
    m_messages.ShowInfo((subject.isEmpty() ? QString() : subject + u' ') +
                        (creating ? texts.newSuccess : texts.modifySuccess));
    m_hooks.saved(saved);
    return true;
}

// ---- 9. Modify, 10. Cancel, 11. Return to browse ------------------------------------------

bool DocumentFrame::guardsRefuseChange(int right)
{
    // The first guard that refuses ends the chain, so later ones neither query nor speak. Modify()
    // and Delete() share these checks and differ in the right they pass.
    if (IsEmptyData(m_messages, *m_header))
        return true;
    DocumentGuards &guards = m_dm.Guards();
    const QString current = number();
    // A kind without approval rows has nothing to be approved.
    return guards.BranchGuard(m_messages, *m_header) || !checkRight(right) ||
           (m_kind.posting.approvalCode != 0 && guards.AuditGuard(m_messages, current)) ||
           (m_kind.moneyBearing && guards.SettleGuard(m_messages, current));
}

// Has to run inside a transaction, as in save() and Delete(), because row locks last only until it
// ends. A refusal is thrown rather than returned, so that the caller's whole unit of work is
// rolled back.
void DocumentFrame::recheckGuards(Database &db, const QString &number)
{
    // The guards passed when the operator started; another machine may have deleted, approved
    // or settled the document since. Its header and approval rows are locked first, so an
    // approval or settlement that commits now waits for this transaction.
    const PostingKind &posting = m_kind.posting;
    const QString lock = db.dialect().forUpdate();
    if (!db.scalar(QStringLiteral("select 1 from %1 where %2=:n%3")
                       .arg(SqlName(posting.headerTable), SqlName(posting.numberColumn), lock),
                   {{"n", number}})
             .isValid())
        throw DbError(QStringLiteral("单据%1已被删除，操作取消!").arg(number));
    // Only a row with 审核=0 lets the change go on: an approved bill and one whose approval row is
    // missing are both refused.
    if (posting.approvalCode != 0 &&
        !db.scalar(QStringLiteral("select 1 from 财_审核 where 单号=:n and 审核=0%1").arg(lock),
                   {{"n", number}})
             .isValid())
        throw DbError(QStringLiteral("单据%1已被审核，操作取消!").arg(number));
    if (!m_kind.moneyBearing)
        return;
    // A settlement moves the document's open item: holding that row makes a settlement that
    // is being recorded now either come first (and be seen below) or wait.
    db.exec(QStringLiteral("select 单号 from 财_借贷表 where 单号=:n%1").arg(lock),
            {{"n", number}});
    if (db.scalar(QStringLiteral("select 1 from 财_结算明细 where 单据号=:n"), {{"n", number}})
            .isValid())
        throw DbError(QStringLiteral("单据%1已有结算记录，操作取消!").arg(number));
}

// Fills the scratch table with a bill's stored lines and leaves the stored ones alone until save()
// replaces them. Emptying and filling form one transaction on Connection2, so a failure does not
// leave half a bill there.
void DocumentFrame::copyStoredLinesToScratch(const QString &number)
{
    QStringList columns;
    for (const QString &column : m_kind.lineColumns)
        columns << SqlName(column);
    QSqlQuery stored = m_dm.Connection1()->exec(
        QStringLiteral("select %1 from %2 where %3=:a order by %4")
            .arg(columns.join(u','), SqlName(m_kind.posting.lineTable),
                 SqlName(m_kind.posting.lineNumberColumn), SqlName(m_kind.lineOrderColumn)),
        {{"a", number}});
    QList<QVariantList> rows;
    // The values follow the order of lineColumns, the same list InsertRows() receives below; a
    // different order would put values into the wrong columns.
    while (stored.next()) {
        QVariantList values;
        for (int i = 0; i < columns.size(); ++i)
            values << stored.value(i);
        rows.append(values);
    }
    Database &local = *m_dm.Connection2();
    Transaction transaction(local);
    m_dm.ClearScratch(scratchTable());
    InsertRows(local, scratchTable(), m_kind.lineColumns, rows);
    transaction.commit();
}

bool DocumentFrame::Modify()
{
    if (editing())
        return false;
    if (guardsRefuseChange(m_kind.rights.modify) || m_hooks.refusesModify(m_messages, *m_header))
        return false;
    const QString current = number();
    try {
        // The copy and the switch of connection come before loadLines(), because in state Modify
        // it does neither and simply reads what the scratch table holds.
        copyStoredLinesToScratch(current);
        useScratchLines(true);
        m_state = EditState::Modify;
        loadLines(current);
        m_header->edit();
    } catch (const std::exception &error) {
        // Back to Browse before loading: only in that state does loadLines() return to Connection1
        // and show the stored lines again.
        m_state = EditState::Browse;
        m_messages.ShowError(error);
        loadLines(current);
        return false;
    }
    resetEntry();
    m_focus = kGoodsBox;
    // m_state is already Modify; this call sets the shared mode and sends the signal, now that
    // header, lines and entry are ready.
    setState(EditState::Modify);
    return true;
}

void DocumentFrame::Cancel()
{
    if (!editing())
        return;
    // Browse has to be set before the header's cancel(). If the header then moves, loadLines()
    // goes to the stored lines; in state New it would empty the scratch table and stay there.
    returnToBrowse();
    // A new document's header row goes away: the neighbouring document becomes current and
    // its stored lines load. A modified one keeps its row: its stored lines load again.
    m_header->cancel();
    // Still being on Connection2 means that cancel() led to no reload, as with a modified bill
    // whose number is unchanged. Clearing m_linesLoaded makes headerMoved() load in spite of the
    // equal number.
    if (m_lines->connection() != m_dm.Connection1()) {
        m_linesLoaded = false;
        headerMoved();
    }
    // Comes last, when the line dataset no longer reads from the scratch table.
    m_dm.ClearScratch(scratchTable());
}

// The common end of saving and cancelling. It resets the entry and the state but leaves header and
// lines to the caller, as the two treat them differently.
void DocumentFrame::returnToBrowse()
{
    m_entry = LineEntry{};
    HideMatches();
    setState(EditState::Browse);
    emit entryChanged();
}

// ---- 12. Delete ------------------------------------------------------------------------

bool DocumentFrame::Delete()
{
    if (editing() || guardsRefuseChange(m_kind.rights.remove))
        return false;
    const QString current = number();
    // Deletion has checks beyond those shared with Modify(): the bill's serial numbers and the
    // kind's own refusal, both before the operator is asked.
    if ((m_kind.serialNumbers && m_dm.Guards().SerialGuard(m_messages, current)) ||
        m_hooks.refusesDelete(m_messages, *m_header))
        return false;
    const std::optional<bool> own = m_hooks.askToDelete(m_messages, *m_header);
    if (!(own ? *own : ConfirmDeleteRecord(m_messages)))
        return false;
    Database &db = *m_dm.Connection1();
    DocumentTexts texts = m_kind.texts;
    m_hooks.adaptTexts(texts, *m_header);
    try {
        Transaction transaction(db);
        // The hook runs first, while the bill still exists in full. recheckGuards() then locks the
        // bill before the log entry is written and anything is removed.
        m_hooks.deleting(db, *m_header);
        recheckGuards(db, current);
        LogOperation(db, m_session, texts.logDelete + current);
        PostingService(db).removeDocument(m_kind.posting, current);
        // From here on the header no longer stands on the deleted bill, so the remaining steps use
        // `current` and not number().
        m_header->remove();
        m_hooks.posted(db, current, true);
        if (m_kind.serialNumbers)
            m_dm.Guards().RecheckSerials(db, current, m_kind.posting.lineTable, true);
        transaction.commit();
    } catch (const DatasetAbort &) {
        return false;
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return false;
    }
    MsgDeleted(m_messages);
    return true;
}

// ---- 13. Print, 14. Search, 15. Stamps, 16. Closing --------------------------------------

PrintOutcome DocumentFrame::Print(int format, bool design)
{
    // `format` is an index into the kind's printFormats; one out of range gives the same outcome
    // as a frame without a report.
    if (!m_report || format < 0 || format >= m_kind.printFormats.size())
        return PrintOutcome::NoTemplate;
    const PrintFormat &chosen = m_kind.printFormats.at(format);
    PrintJob job;
    job.right = m_kind.rights.print;
    job.templateName = chosen.templateName;
    // The report reads the datasets of this window, so it prints the lines m_lines holds at that
    // moment.
    job.data.append({chosen.linesDataName, DatasetSource(m_lines.get())});
    if (!chosen.headerDataName.isEmpty())
        job.data.append({chosen.headerDataName, DatasetSource(m_header.get())});
    for (const auto &[name, rows] : m_hooks.printDatasets(*m_header))
        job.data.append({name, DatasetSource(rows)});
    job.variables = m_hooks.printVariables(*m_header);
    DocumentTexts texts = m_kind.texts;
    m_hooks.adaptTexts(texts, *m_header);
    job.variables.prepend({QStringLiteral("单据标题"), m_session.CompanyName + texts.title});
    job.design = design;
    if (chosen.preview)
        job.mode = PrintMode::Preview;
    return PrintDocument(
        *m_report, m_session, [this](int right) { return checkRight(right); }, job);
}

SearchOutcome DocumentFrame::Search(const QString &text)
{
    const PostingKind &posting = m_kind.posting;
    const QString like = m_dm.Connection1()->dialect().caseInsensitiveLike();
    // Finds bills whose number contains the text or, where the kind has a partner column, whose
    // partner or warehouse name does. Both parts share the bound parameter :t, and the escape
    // clause lets a typed % count as a plain character.
    QString condition = QStringLiteral("%1 %2 :t%3")
                            .arg(SqlName(posting.numberColumn), like, Dialect::likeEscape());
    if (!m_kind.partnerColumn.isEmpty()) {
        const bool warehouse = m_kind.searchBy == SearchBy::Warehouse;
        condition += QStringLiteral(" or %1 in (select %2 from %3 where %4 %5 :t%6)")
                         .arg(SqlName(m_kind.partnerColumn),
                              warehouse ? QStringLiteral("仓库编号") : QStringLiteral("编号"),
                              warehouse ? QStringLiteral("仓库资料") : SqlName(m_kind.partnerTable),
                              warehouse ? QStringLiteral("仓库名字") : QStringLiteral("名称"), like,
                              Dialect::likeEscape());
    }
    const QStringList scope = m_hooks.listScope();
    // Conditions A and B give " and ((A) or (B))". The outer brackets keep the or inside the
    // scope; without them a bill that meets B alone would be listed whatever was searched for.
    const QString inScope =
        scope.isEmpty() ? m_session.BranchAndFilter
                        : QStringLiteral(" and ((%1))").arg(scope.join(QStringLiteral(") or (")));
    try {
        return SearchBills(m_messages, m_dm, saveCaption(), text, *m_header,
                           QStringLiteral("select * from %1 where (%2)%3 order by 流水号")
                               .arg(SqlName(posting.headerTable), condition, inScope),
                           {{"t", Dialect::likeContains(text)}});
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return SearchOutcome::NotFound;
    }
}

DocumentGuards::Approval DocumentFrame::AuditStamp()
{
    return m_dm.Guards().AuditDocument(
        m_messages, [this](int right) { return checkRight(right); }, number(), saveCaption());
}

// Makes out a settlement request for the bill's open item, the row of 财_借贷表 with 结算=0. The result
// true means that the checks passed and the request was made out, not that a payment was recorded.
bool DocumentFrame::SettleStamp()
{
    if (editing()) {
        m_messages.Inform(QStringLiteral("业务正在进行,请先保存!"), QStringLiteral("操作提示!"));
        return false;
    }
    if (m_kind.rights.settle == 0 || !checkRight(m_kind.rights.settle) ||
        m_hooks.refusesSettle(m_messages, *m_header))
        return false;
    QSqlQuery item = m_dm.Connection1()->exec(
        QStringLiteral("select %1,结算金额 from 财_借贷表 where 单号=:a and 结算=0")
            .arg(SqlName(m_kind.settleAmountColumn)),
        {{"a", number()}});
    if (!item.next()) {
        item.finish();
        // A document whose open item is missing altogether is not settled: say so.
        const bool exists = m_dm.Connection1()
                                ->scalar(QStringLiteral("select 单号 from 财_借贷表 where 单号=:a"),
                                         {{"a", number()}})
                                .isValid();
        m_messages.ShowInfo(exists ? m_kind.texts.settled : NoOpenItemText);
        return false;
    }
    SettleRequest request;
    request.mode = m_kind.settleMode;
    request.headerTable = m_kind.posting.headerTable;
    request.numberColumn = m_kind.posting.numberColumn;
    request.number = number();
    request.amountColumn = m_kind.settleAmountColumn;
    // An item of 100.00 with 30.00 already settled is passed on as full 100.00 and settled 30.00;
    // the remainder is not worked out here.
    request.full = Money::fromSql(item.value(0));
    request.settled = Money::fromSql(item.value(1));
    // Both values have been read by now. Finishing the query releases its rows before the
    // partner's name is queried on the same connection.
    item.finish();
    request.date = m_header->value(m_kind.posting.dateColumn).toDate();
    if (!m_kind.partnerColumn.isEmpty()) {
        request.partnerId = m_header->asInt(m_kind.partnerColumn);
        request.partnerName = m_dm.Connection1()
                                  ->scalar(QStringLiteral("select 名称 from %1 where 编号=:a")
                                               .arg(SqlName(m_kind.partnerTable)),
                                           {{"a", request.partnerId}})
                                  .toString();
    }
    // A handler set on this frame takes precedence over the data module's.
    if (m_quickSettlement)
        m_quickSettlement(request);
    else if (QuickSettlement *settlement = m_dm.quickSettlement())
        settlement->settle(request);
    return true;
}

QString DocumentFrame::auditMarkPicture() const
{
    return AuditMarkPicture(*m_dm.Connection1(), number());
}

QString DocumentFrame::settleMarkPicture() const
{
    return SettleMarkPicture(*m_dm.Connection1(), number());
}

// Keeps the window open while a bill is being entered or changed, since the header row and the
// scratch lines are not stored before save().
bool DocumentFrame::MayClose()
{
    if (!editing())
        return true;
    m_messages.ShowInfo(
        QStringLiteral("业务正在进行,请先保存或取消-%1!").arg(m_kind.texts.caption));
    return false;
}
