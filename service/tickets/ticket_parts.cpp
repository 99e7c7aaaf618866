/*
 * Runs the parts sale that belongs to one service ticket, as a document kind on top of
 * DocumentFrame. ShowTicket must come first: it sets the ticket number, the customer and the sale
 * header that the later steps rely on. Descriptor supplies tables, columns and texts, while this
 * object is handed to the frame for the ticket's own checks and defaults. Checks before a question
 * read the ticket without a lock; saving and deleting repeat them on the locked ticket. posted
 * then writes the sale's number and fee back to that same locked ticket.
 */
#include "service/tickets/ticket_parts.h"

#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "core/data/db_error.h"
#include "core/data/field_format.h"
#include "service/tickets/ticket_store.h"

namespace {

const QString kGift = QStringLiteral("赠品");
const QString kWarehouseBox = QStringLiteral("warehouse");
const QString kNoSale = QStringLiteral("本维护未开配件销售单,请新增!");
const QString kSaleExists = QStringLiteral("已开维护单,请修改或先删除!");
const QString kTicketCollected = QStringLiteral("本维修配件单关连的维护单已结清款项，不能修改!");
const QString kTicketPaid = QStringLiteral("本维修配件单关连的维护单已收款，不能删除!");

} // namespace

const DocumentDescriptor &TicketPartsRules::Descriptor()
{
    // The descriptor is built once, on the first call, and shared by all later ones as a constant.
    static const DocumentDescriptor kind = [] {
        DocumentDescriptor parts;
        parts.windowClass = QStringLiteral("TZservicechangefrm");
        parts.posting = TicketPartsPosting();
        parts.numberPrefix = QStringLiteral("A");
        parts.lineColumns = {QStringLiteral("单号"),     QStringLiteral("商品编号"),
                             QStringLiteral("数量"),     QStringLiteral("单位编号"),
                             QStringLiteral("商品价格"), QStringLiteral("进价"),
                             QStringLiteral("商品备注")};
        parts.dateColumns = {QStringLiteral("销售日期")};
        parts.operatorColumn = QStringLiteral("制单人");
        parts.amountColumn = QStringLiteral("金额");
        // The sale changes its ticket: the ticket's modify right is the sale's.
        parts.rights = {144, 144, 144, 146};
        parts.noteCaption = QStringLiteral("商品备注");
        parts.matchPriceColumn = QStringLiteral("报价");
        parts.matchPriceCaption = QStringLiteral("报价");
        DocumentTexts &texts = parts.texts;
        texts.caption = QStringLiteral("维修资料输入");
        texts.newQuestion = QStringLiteral("是否新增配件销售单!");
        texts.modifyQuestion = QStringLiteral("是否修改配件销售单!");
        // The questions are fixed sentences with no place for a number.
        texts.questionWithNumber = false;
        texts.newSuccess = QStringLiteral("配件销售单据新增成功!");
        texts.modifySuccess = QStringLiteral("配件销售单据修改成功!");
        texts.logNew = QStringLiteral("新增维护配件单-");
        texts.logModify = QStringLiteral("修改配件销售单-");
        texts.logDelete = QStringLiteral("删除配件销售单-");
        texts.noLines = QStringLiteral("没有数据可以进行操作,请先输入数据!");
        texts.noQuantity = QStringLiteral("请输入销售商品数量!");
        return parts;
    }();
    return kind;
}

TicketPartsRules::TicketPartsRules(Session &session, DataModule &dm, Messages &messages)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    // No parent: the ticket list finds no document frame in the dialog it opens.
    , m_frame(std::make_unique<DocumentFrame>(session, dm, messages, Descriptor(), *this))
{
}

TicketPartsRules::~TicketPartsRules() = default;

void TicketPartsRules::ShowTicket(const QString &reportNo)
{
    // The number is kept even when it is empty: refusesNew tells from it that the ticket has not
    // been stored yet.
    m_reportNo = reportNo;
    m_dm.EnsureOpen(m_dm.Q_unit);
    if (!m_dm.Q_Product.isOpen())
        m_dm.Q_Product.open();
    // A ticket without a parts sale leaves this empty. The header query is run all the same, so
    // the frame does not keep the sale of the ticket shown before.
    QString sale;
    if (!reportNo.isEmpty()) {
        QSqlQuery ticket = m_dm.Connection1()->exec(
            QStringLiteral(
                "select 销售单号,客户编号,客户名称 from Zorvik_维护资料 where 报障单号=:n"),
            {{QStringLiteral("n"), reportNo}});
        if (m_dm.Connection1()->next(ticket)) {
            sale = ticket.value(0).toString();
            m_customerId = ticket.value(1).toInt();
            m_customerName = ticket.value(2).toString();
        }
    }
    m_dm.RunSql(m_frame->header(), QStringLiteral("select * from Zorvik_销售主表 where 单号=:n"),
                {{QStringLiteral("n"), sale}});
    m_frame->header().first();
}

int TicketPartsRules::warehouse() const
{
    const Dataset &header = m_frame->header();
    // 0 stands for no warehouse, also when there is no header row to read; validate refuses that
    // value.
    return header.isOpen() && header.recNo() >= 0 ? header.asInt(QStringLiteral("仓库")) : 0;
}

void TicketPartsRules::setWarehouse(int warehouseId)
{
    // Outside editing a choice in the box is ignored, so a stored sale is not changed by it.
    if (m_frame->editing())
        m_frame->header().setValue(QStringLiteral("仓库"), warehouseId);
}

QList<PickRow> TicketPartsRules::warehouses()
{
    // Only warehouses of the current branch are offered, the same branch that newDefaults writes
    // into the sale.
    QSqlQuery rows = m_dm.Connection1()->exec(
        QStringLiteral("select 仓库编号,仓库名字 from 仓库资料 where shopid=:s order by 仓库编号"),
        {{QStringLiteral("s"), m_session.CurrentBranchId}});
    QList<PickRow> result;
    while (m_dm.Connection1()->next(rows))
        result << PickRow{rows.value(0).toInt(), rows.value(1).toString()};
    return result;
}

bool TicketPartsRules::New()
{
    const bool started = m_frame->New();
    // The focus is copied after a refusal as well, as that is when the cursor has to go to a
    // particular box. Modify and Save do the same.
    m_focus = m_frame->focus();
    return started;
}

bool TicketPartsRules::Modify()
{
    // Without a number there is nothing to modify. While editing, the call goes on to the frame,
    // which deals with a sale that is already open.
    if (!m_frame->editing() && m_frame->number().isEmpty()) {
        m_messages.ShowInfo(kNoSale);
        return false;
    }
    const bool started = m_frame->Modify();
    m_focus = m_frame->focus();
    return started;
}

bool TicketPartsRules::Save()
{
    const bool saved = m_frame->Save();
    m_focus = m_frame->focus();
    return saved;
}

void TicketPartsRules::Cancel()
{
    // A new sale's number was never stored: the next new sale of the day gets it again.
    m_frame->Cancel();
}

bool TicketPartsRules::Delete()
{
    // The missing sale is reported first, then the unsaved one; only a stored sale that is not
    // being edited reaches the frame's own delete.
    if (m_frame->number().isEmpty()) {
        m_messages.ShowInfo(kNoSale);
        return false;
    }
    if (m_frame->editing()) {
        m_messages.ShowInfo(QStringLiteral("请先保存配件销售单,操作取消!"));
        return false;
    }
    return m_frame->Delete();
}

bool TicketPartsRules::BarcodeEnter(const QString &code)
{
    if (!m_frame->editing())
        return false;
    // "0" marks goods without a barcode; disabled goods are not sold.
    QSqlQuery goods = m_dm.Connection1()->exec(
        QStringLiteral("select 商品编号,品名,类别,产地 from 商品资料 where 条形码=:c and 停用=0 "
                       "and 条形码<>'0' order by 商品编号 limit 1"),
        {{QStringLiteral("c"), code}});
    // An unknown code clears the goods number, so the goods entered before cannot be taken for the
    // scanned ones, and the cursor goes back to the barcode box. If several goods share a barcode,
    // the one with the lowest 商品编号 is used.
    if (!m_dm.Connection1()->next(goods)) {
        m_messages.ShowInfo(QStringLiteral("没找到商品~!"));
        m_frame->entry().goods.clear();
        m_focus = QStringLiteral("E_tm");
        return false;
    }
    LineEntry &entry = m_frame->entry();
    entry.goods = goods.value(0).toString();
    entry.name = goods.value(1).toString();
    entry.category = goods.value(2).toString();
    entry.origin = goods.value(3).toString();
    // The values have been copied into the entry by now. The query is finished before the frame
    // goes on, as its steps may use the same connection.
    goods.finish();
    m_frame->HideMatches();
    m_frame->NameChanged();
    // With the goods known, the quantity is the next thing to type.
    m_focus = QStringLiteral("e_quantity");
    return true;
}

void TicketPartsRules::newDefaults(Dataset &header)
{
    // The sale belongs to the ticket's customer and branch; it leaves the branch's default
    // warehouse unless another is chosen.
    header.setValue(QStringLiteral("客户"), m_customerId);
    header.setValue(QStringLiteral("shopid"), m_session.CurrentBranchId);
    header.setValue(QStringLiteral("仓库"), m_session.DefaultWarehouseId);
}

std::optional<Refusal> TicketPartsRules::validate(const Dataset &header, const Dataset &)
{
    // The second value names the box that the operator is sent to.
    if (header.asInt(QStringLiteral("仓库")) == 0)
        return Refusal{QStringLiteral("请选择配件销售仓库!"), kWarehouseBox};
    return std::nullopt;
}

bool TicketPartsRules::refusesNew(Messages &messages)
{
    // The sale is tied to its ticket through the report number, so an unsaved ticket cannot have
    // one.
    if (m_reportNo.isEmpty()) {
        messages.ShowInfo(QStringLiteral("请先保存维护单据再开配件销售单!"));
        return true;
    }
    // A ticket has at most one parts sale; saving() tests this again on the locked ticket.
    if (!m_frame->number().isEmpty()) {
        messages.ShowInfo(kSaleExists);
        return true;
    }
    return false;
}

bool TicketPartsRules::refusesModify(Messages &messages, const Dataset &)
{
    // The flag is read from the database and not from the dialog, which may be older. A ticket
    // that is only partly paid passes here, and saving() then holds its amount fixed.
    const QVariant collected = m_dm.Connection1()->scalar(
        QStringLiteral("select 收款 from Zorvik_维护资料 where 报障单号=:n"),
        {{QStringLiteral("n"), m_reportNo}});
    if (collected.toInt() == 0)
        return false;
    messages.ShowInfo(kTicketCollected);
    return true;
}

bool TicketPartsRules::refusesDelete(Messages &messages, const Dataset &)
{
    // Deleting is stricter than modifying: any money received blocks it, even if the ticket is not
    // settled, because the delete would take the parts fee away.
    const Money received = Money::fromSql(m_dm.Connection1()->scalar(
        QStringLiteral("select 收款金额 from Zorvik_维护资料 where 报障单号=:n"),
        {{QStringLiteral("n"), m_reportNo}}));
    if (received.isZero())
        return false;
    messages.ShowInfo(kTicketPaid);
    return true;
}

std::optional<bool> TicketPartsRules::askToDelete(Messages &messages, const Dataset &)
{
    // AskYesNoIsNo is true for No, so the negation gives true when the operator agrees.
    return !messages.AskYesNoIsNo(
        QStringLiteral("是否删除 %1 的维护配件销售单?").arg(m_customerName));
}

QString TicketPartsRules::goodsModel() const
{
    // The model is returned only while the entry still holds the goods it was read for. After the
    // name is cleared or other goods are entered, the remembered text no longer applies.
    const LineEntry &entry = m_frame->entry();
    return !entry.name.isEmpty() && entry.goodsId() == m_modelGoods ? m_model : QString();
}

void TicketPartsRules::goodsChosen(LineEntry &entry)
{
    // The goods number is kept beside the model so that goodsModel can tell whether the two still
    // belong together.
    m_modelGoods = entry.goodsId();
    m_model = m_dm.Connection1()
                  ->scalar(QStringLiteral("select 规格 from 商品资料 where 商品编号=:g"),
                           {{QStringLiteral("g"), m_modelGoods}})
                  .toString();
    // The frame has just read the goods' costs and its default unit: the line is sold at the
    // unit's price and costs the goods' average price.
    entry.cost = m_session.ProductAvgPrice;
    entry.price = MoneyEntryText(entry.unit.isEmpty() ? Money() : m_session.UnitSalePrice);
}

std::optional<QString> TicketPartsRules::refusesLine(Messages &messages, LineEntry &entry)
{
    // A line without a price must be marked as a gift. An empty or unreadable price counts like
    // zero: "0.00" with no note is refused, while the same price with the note 赠品 passes, and so
    // does 5.00 with any note.
    const std::optional<Money> price = Money::parse(entry.price.trimmed());
    if (entry.note == kGift || (price && !price->isZero()))
        return std::nullopt;
    messages.ShowInfo(QStringLiteral("本商品是否是赠品，请重新输入价格或选择销售类别!"));
    // Returning a box name is the refusal itself, and the message has been shown already; an empty
    // result accepts the line.
    return QStringLiteral("e_price");
}

void TicketPartsRules::newLineValues(Dataset &lines, const LineEntry &entry)
{
    lines.setValue(QStringLiteral("进价"), entry.unitCost().toSqlText());
    // The note is cut to its first 20 characters before it is stored.
    lines.setValue(QStringLiteral("商品备注"), SqlText(entry.note.left(20)));
}

void TicketPartsRules::lockTicket(Database &db)
{
    // m_locked holds the ticket as read under the lock. The checks of saving and deleting and the
    // write in posted all use it, so it must be filled anew for each transaction.
    m_locked = LockTicketByReport(db, m_reportNo);
    if (!m_locked)
        throw DbError(TicketGoneText);
}

void TicketPartsRules::saving(Database &db, const Dataset &header, bool creating)
{
    // The ticket first, as every saver of a ticket locks it, then the sale.
    lockTicket(db);
    // Another operator may have stored a sale for this ticket after refusesNew looked. A throw
    // stops the save before the sale is written.
    if (creating && !m_locked->partsSaleNo.isEmpty())
        throw DbError(kSaleExists);
    if (m_locked->collected)
        throw DbError(kTicketCollected);
    // Money came in for the amount due: the parts fee is part of it and stays.
    if (!m_locked->received.isZero() &&
        Money::fromSql(header.value(QStringLiteral("金额"))) != m_locked->partsFee)
        throw DbError(FeesLockedText);
}

void TicketPartsRules::deleting(Database &db, const Dataset &)
{
    lockTicket(db);
    // This repeats refusesDelete under the lock, as a payment may have been entered while the
    // question was open.
    if (!m_locked->received.isZero())
        throw DbError(kTicketPaid);
}

void TicketPartsRules::posted(Database &db, const QString &number, bool removed)
{
    // The fee is read back from the stored sale header by its number, so the ticket gets the
    // amount as stored. A removed sale gives a zero fee.
    const Money fee =
        removed ? Money()
                : Money::fromSql(
                      db.scalar(QStringLiteral("select 金额 from Zorvik_销售主表 where 单号=:n"),
                                {{QStringLiteral("n"), number}}));
    // saving or deleting must have run before in the same operation, since m_locked is used here
    // without a check. An empty number detaches the ticket from its removed sale.
    PostTicketPartsSale(db, *m_locked, removed ? QString() : number, fee);
}
