/*
 * Describes the stock documents as DocumentDescriptor values and holds the rules they share.
 * stockDocument fills in the common part, headerGoodsDocument adds what a split and an assembly
 * have in common, and the Kind functions then set or override their own fields, so the order of
 * these assignments matters. A finished descriptor is kept for the life of the program and handed
 * out by const reference. StockDocumentRules makes a DocumentFrame from one descriptor, passes
 * itself along as the rules, and supplies the default warehouse, the prices and the names.
 */
#include "stock/stock_documents.h"

#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "core/data/field_format.h"
#include "schema/stock_postings.h"

namespace {

// What every stock document shares: lines by 自动编号 with the goods' 平均价, the goods
// matches showing 平均价 and 条形码, units priced at 平均价 × 比例, and the search by warehouse.
DocumentDescriptor stockDocument(const char *windowClass, const PostingKind &posting,
                                 const char *prefix, DocumentRights rights, int pickerMode)
{
    DocumentDescriptor kind;
    kind.windowClass = QString::fromLatin1(windowClass);
    kind.posting = posting;
    kind.numberPrefix = QString::fromLatin1(prefix);
    // The date, amount and warehouse columns are taken from the posting rather than written out
    // again, so the descriptor and the posting cannot name different columns.
    kind.dateColumns = {posting.dateColumn};
    kind.amountColumn = posting.approvalAmountColumn;
    kind.searchBy = SearchBy::Warehouse;
    // Goes together with SearchBy::Warehouse above: the partner column here names the bill's
    // warehouse. A kind that changes one has to look at the other, as StockTransferKind does.
    kind.partnerColumn = posting.warehouseColumn;
    kind.rights = rights;
    kind.quickEditorMode = pickerMode;
    kind.linesCheckedLast = true;
    kind.matchPriceColumn = QStringLiteral("平均价");
    kind.matchPriceCaption = QStringLiteral("平均价");
    kind.matchColumns = {{QStringLiteral("平均价"), QStringLiteral("平均价")},
                         {QStringLiteral("条形码"), QStringLiteral("条形码")}};
    kind.unitPriceGoodsColumn = QStringLiteral("平均价");
    // The other direction is a document of its own (overflow, return, a transfer back).
    kind.positiveQuantities = true;
    return kind;
}

// Fills the caption and the three log texts from one noun: 领料单 gives 新增领料单-, 修改领料单- and 删除领料单-.
// Questions, success messages and the title are left to the caller. The arguments are Chinese
// literals, hence fromUtf8, where class names and number prefixes get by with fromLatin1.
void setTexts(DocumentTexts &texts, const char *caption, const char *noun)
{
    const QString name = QString::fromUtf8(noun);
    texts.caption = QString::fromUtf8(caption);
    texts.logNew = QStringLiteral("新增%1-").arg(name);
    texts.logModify = QStringLiteral("修改%1-").arg(name);
    texts.logDelete = QStringLiteral("删除%1-").arg(name);
}

} // namespace

const DocumentDescriptor &StockTransferKind()
{
    // Built by the lambda on the first call and shared by later ones. The language makes this
    // initialisation run once even with several threads, and the address stays valid afterwards,
    // which StockDocumentKinds relies on when it returns pointers.
    static const DocumentDescriptor kind = [] {
        DocumentDescriptor transfer =
            stockDocument("TPurTrunfrm", StockTransferPosting(), "H", {78, 79, 80, 81}, 11);
        transfer.operatorColumn = QStringLiteral("开单人");
        transfer.newFocus = QStringLiteral("a1");
        // Found by number only, in the scope the transfer's rules give; every deployment
        // lists the newest.
        transfer.searchBy = SearchBy::Partner;
        // stockDocument has already put the warehouse column here; it is emptied because this kind
        // no longer searches by warehouse.
        transfer.partnerColumn.clear();
        transfer.internetEmptyList = false;
        DocumentTexts &texts = transfer.texts;
        setTexts(texts, "仓库调拨业务管理", "仓库调拨单");
        texts.newQuestion = QStringLiteral("是否新增仓库调拨单-");
        texts.modifyQuestion = QStringLiteral("是否修改仓库调拨单-");
        texts.newSuccess = QStringLiteral("新增仓库调拨单成功!");
        texts.modifySuccess = QStringLiteral("修改仓库调拨单成功!");
        texts.noLines = QStringLiteral("请输入调拨明细数据！");
        texts.noQuantity = QStringLiteral("请输入调拨商品数量!");
        texts.title = QStringLiteral("调仓单");
        transfer.printFormats = {{QStringLiteral("打印调拨单"), QStringLiteral("仓库调拨单1"),
                                  QStringLiteral("商品调货明细"), QString()}};
        return transfer;
    }();
    return kind;
}

const DocumentDescriptor &StockLossKind()
{
    static const DocumentDescriptor kind = [] {
        // The rights catalogue gives 73 both to a new loss and to a new material return.
        DocumentDescriptor loss =
            stockDocument("TWarebmlyfrm", StockLossPosting(), "M", {73, 211, 212, 213}, 12);
        loss.operatorColumn = QStringLiteral("操作员");
        loss.operatorById = true;
        loss.serialNumbers = true;
        // Refusing a goods that is already on the lines needs a message to show, so
        // texts.sameGoods is set below along with it.
        loss.sameGoods = SameGoods::Refused;
        loss.newFocus = QStringLiteral("a2");
        // "{type}" stands for the bill's 损溢类型 (the loss rules put it in).
        DocumentTexts &texts = loss.texts;
        // The noun itself carries the placeholder, so the log texts do too: 新增{type}单- reads
        // 新增报损单- once the type 报损 is put in. Any use of these texts has to go through that
        // replacement first.
        setTexts(texts, "产品报溢报损", "{type}单");
        texts.newQuestion = QStringLiteral("是否新增{type}单-");
        texts.newSuccess = QStringLiteral("{type}单新增成功!");
        texts.modifySuccess = QStringLiteral("{type}单修改成功!");
        texts.noLines = QStringLiteral("请输入{type}商品明细数据!");
        texts.noQuantity = QStringLiteral("请输入产品数量!");
        texts.sameGoods = QStringLiteral("产品报损溢明细表中已有本商品，请更改数量!");
        texts.title = QStringLiteral("商品{type}单");
        loss.printFormats = {{QStringLiteral("打印报损溢单"), QStringLiteral("产品报溢报损单"),
                              QStringLiteral("产品报溢报损明细"), QString()}};
        return loss;
    }();
    return kind;
}

const DocumentDescriptor &MaterialRequisitionKind()
{
    static const DocumentDescriptor kind = [] {
        // A requisition keeps the shared search by warehouse and the shared price columns; what is
        // set here is its operator column, the serial guard, its texts and its print format.
        DocumentDescriptor requisition =
            stockDocument("TLoanprofrm", MaterialRequisitionPosting(), "E", {67, 68, 69, 70}, 9);
        requisition.operatorColumn = QStringLiteral("制单人");
        requisition.serialLineGuard = true;
        DocumentTexts &texts = requisition.texts;
        setTexts(texts, "领料业务管理", "领料单");
        texts.newQuestion = QStringLiteral("是否新增领料单!");
        texts.modifyQuestion = QStringLiteral("是否修改领料单?-单号: ");
        texts.newSuccess = QStringLiteral("领料单新增成功!");
        texts.modifySuccess = QStringLiteral("修改领料单成功!");
        texts.noLines = QStringLiteral("请输入领料明细数据!");
        texts.noQuantity = QStringLiteral("请输入领料数量!");
        texts.title = QStringLiteral("领料单");
        requisition.printFormats = {{QStringLiteral("打印领料单"), QStringLiteral("仓库领料单"),
                                     QStringLiteral("领料明细"), QString()}};
        return requisition;
    }();
    return kind;
}

const DocumentDescriptor &MaterialReturnKind()
{
    static const DocumentDescriptor kind = [] {
        // Built like the requisition, with the same operator column and serial guard, but with its
        // own posting, number prefix, rights and texts. A change to one of the two often concerns
        // the other.
        DocumentDescriptor back =
            stockDocument("Tcktlfrm", MaterialReturnPosting(), "Y", {73, 74, 75, 76}, 10);
        back.operatorColumn = QStringLiteral("制单人");
        back.serialLineGuard = true;
        DocumentTexts &texts = back.texts;
        setTexts(texts, "退料业务管理", "退料单");
        texts.newQuestion = QStringLiteral("是否新增退料单!");
        texts.modifyQuestion = QStringLiteral("是否修改退料单?");
        texts.newSuccess = QStringLiteral("退料单新增成功!");
        texts.modifySuccess = QStringLiteral("退料单修改成功!");
        texts.noLines = QStringLiteral("请输入退料明细数据!");
        texts.noQuantity = QStringLiteral("请输入退料数量!");
        texts.title = QStringLiteral("退料单");
        back.printFormats = {{QStringLiteral("打印退料单"), QStringLiteral("仓库退料单"),
                              QStringLiteral("退料明细"), QString()}};
        return back;
    }();
    return kind;
}

const DocumentDescriptor &StockInKind()
{
    static const DocumentDescriptor kind = [] {
        DocumentDescriptor stockIn =
            stockDocument("TInWarefrm", StockInPosting(), "JC", {83, 84, 85, 86}, 1);
        // Chosen here in place of the descriptor's default; the number prefix JC still comes from
        // the stockDocument call.
        stockIn.numberRoutine = NumberRoutine::CodeNo;
        stockIn.operatorColumn = QStringLiteral("操作员");
        stockIn.searchStartsWithMonth = false;
        // Its serials are booked in under its number: the delete is guarded by them.
        stockIn.serialNumbers = true;
        // The pack columns are appended, so line columns the descriptor already holds by default
        // stay in front of them. Assigning a new list would drop those.
        stockIn.lineColumns << QStringLiteral("件数量") << QStringLiteral("件规格")
                            << QStringLiteral("件单位");
        // e7 is the 件数 box of the stock-in window, the first of its pack boxes.
        stockIn.pickedFocus = QStringLiteral("e7");
        DocumentTexts &texts = stockIn.texts;
        setTexts(texts, "产品进仓管理", "进仓单");
        texts.questionWithNumber = false;
        texts.newQuestion = QStringLiteral("是否新增进仓单!");
        texts.modifyQuestion = QStringLiteral("是否修改进仓单?");
        texts.newSuccess = QStringLiteral("进仓单新增成功!");
        texts.modifySuccess = QStringLiteral("进仓单修改成功!");
        texts.noLines = QStringLiteral("请输入进仓明细数据!");
        texts.noQuantity = QStringLiteral("请输入进仓产品数量!");
        texts.title = QStringLiteral("产品进仓单");
        stockIn.printFormats = {{QStringLiteral("打印进仓单"), QStringLiteral("仓库进仓单"),
                                 QStringLiteral("产品进仓明细"), QString()}};
        return stockIn;
    }();
    return kind;
}

namespace {

// A split or an assembly: its goods twice on the lines is refused; it starts with its
// department.
DocumentDescriptor headerGoodsDocument(const char *windowClass, const PostingKind &posting,
                                       const char *prefix, DocumentRights rights, int pickerMode,
                                       const char *caption, const char *noun)
{
    // Starts from the shared stock document and adds to it. The new question, the no-lines
    // message, the title and the print formats are not set here, so SplitKind and AssemblyKind
    // must supply them.
    DocumentDescriptor kind = stockDocument(windowClass, posting, prefix, rights, pickerMode);
    kind.operatorColumn = QStringLiteral("操作员");
    kind.operatorById = true;
    kind.sameGoods = SameGoods::Refused;
    kind.newFocus = QStringLiteral("a2");
    DocumentTexts &texts = kind.texts;
    const QString name = QString::fromUtf8(noun);
    setTexts(texts, caption, noun);
    // With the noun 产品拆分单 this reads 是否修改产品拆分单?-单号: and ends ready for the bill number.
    texts.modifyQuestion = QStringLiteral("是否修改%1?-单号: ").arg(name);
    texts.newSuccess = QStringLiteral("%1新增成功!").arg(name);
    texts.modifySuccess = QStringLiteral("修改%1修改成功!").arg(name);
    texts.noQuantity = QStringLiteral("请输入产品数量!");
    // chopped(1) drops the final 单 so that the noun can run on into 明细表: 产品拆分单 becomes 产品拆分, and
    // the message begins 产品拆分明细表中已有本商品. A noun without that last character would lose a letter it
    // needs.
    texts.sameGoods = QStringLiteral("%1明细表中已有本商品，请更改数量!").arg(name.chopped(1));
    return kind;
}

} // namespace

const DocumentDescriptor &SplitKind()
{
    static const DocumentDescriptor kind = [] {
        DocumentDescriptor split =
            headerGoodsDocument("TSellPF_frm", SplitPosting(), "Q", {215, 216, 217, 223}, 13,
                                "产品拆分管理", "产品拆分单");
        // Taken by reference, so the assignments below change the descriptor itself and leave the
        // texts made by headerGoodsDocument in place.
        DocumentTexts &texts = split.texts;
        texts.newQuestion = QStringLiteral("是否新增产品拆分单?-");
        texts.noLines = QStringLiteral("请录入主商品拆分后的明细商品数据，再提交保存!");
        texts.title = QStringLiteral("商品拆分单");
        split.printFormats = {{QStringLiteral("打印拆分单"), QStringLiteral("产品拆分单"),
                               QStringLiteral("产品拆分明细"), QString()}};
        return split;
    }();
    return kind;
}

const DocumentDescriptor &AssemblyKind()
{
    static const DocumentDescriptor kind = [] {
        DocumentDescriptor assembly =
            headerGoodsDocument("TYsellpffrm", AssemblyPosting(), "V", {219, 220, 221, 222}, 14,
                                "产品组合装配管理", "产品组装单");
        // Its components' serials are booked out under its number.
        assembly.serialNumbers = true;
        DocumentTexts &texts = assembly.texts;
        texts.newQuestion = QStringLiteral("是否新增产品装配单?-");
        texts.noLines = QStringLiteral("请录入组装商品所需要的明细商品数据，再提交保存!");
        texts.title = QStringLiteral("商品装配单");
        assembly.printFormats = {{QStringLiteral("打印装配单"), QStringLiteral("产品组装单"),
                                  QStringLiteral("产品组装明细"), QString()}};
        return assembly;
    }();
    return kind;
}

QList<const DocumentDescriptor *> StockDocumentKinds()
{
    // The pointers lead to the functions' static descriptors: they stay valid, and the caller must
    // not delete them. The call builds descriptors not yet used. A new kind of stock document has
    // to be added here to appear in the list.
    return {&StockTransferKind(),  &StockLossKind(),  &MaterialRequisitionKind(),
            &MaterialReturnKind(), &StockInKind(),    &SplitKind(),
            &AssemblyKind(),       &StocktakingKind()};
}

// The frame receives a reference to these rules while the members of a derived class do not exist
// yet, so calls into derived rules have to wait until construction is over. The frame is owned
// through a unique_ptr and goes when the rules go.
StockDocumentRules::StockDocumentRules(Session &session, DataModule &dm, Messages &messages,
                                       const DocumentDescriptor &kind, QObject *frameParent)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_frame(std::make_unique<DocumentFrame>(session, dm, messages, kind, *this, frameParent))
{
}

// The column name comes from the kind's posting, so one method serves documents whose tables name
// their warehouse column differently.
void StockDocumentRules::newDefaults(Dataset &header)
{
    header.setValue(m_frame->kind().posting.warehouseColumn, m_session.DefaultWarehouseId);
}

// Replaces the entry's cost and price from the goods' 平均价. The cost stays that of one main unit
// while the price follows the chosen unit: at a 平均价 of 2.5 and a ratio of 12, the cost is 2.5 and
// the price 30. A ratio of zero or less counts as 1, so the price is then 2.5 instead of nothing.
void StockDocumentRules::goodsChosen(LineEntry &entry)
{
    // The cost the goods is held at, not what it was last bought for.
    entry.cost = Money::fromSql(m_dm.Connection1()->scalar(
        QStringLiteral("select 平均价 from 商品资料 where 商品编号=:g"), {{"g", entry.goodsId()}}));
    // The main unit is picked; a ratio other than 1 prices it as that many main units.
    entry.price = MoneyEntryText(
        entry.cost.times(entry.unitRatio > Money() ? entry.unitRatio : Money::fromInt(1)));
}

// Tells whether a header field still has to be filled in. Null and blank text count as missing,
// and so does 0, because a number column that refers to another table holds 0 when nothing was
// chosen. The comparison is with the exact text "0", so "00" counts as filled.
bool StockDocumentRules::missing(const Dataset &header, const QString &column)
{
    const QVariant value = header.value(column);
    return value.isNull() || value.toString().trimmed().isEmpty() || value.toString() == u"0";
}

// Looks the name up on each call and keeps nothing, so a renamed warehouse shows at once. A null
// result turns into an empty string through toString; callers that print the name have to expect
// that.
QString StockDocumentRules::warehouseName(int warehouse) const
{
    return m_dm.Connection1()
        ->scalar(QStringLiteral("select 仓库名字 from 仓库资料 where 仓库编号=:a"),
                 {{"a", warehouse}})
        .toString();
}

// Takes a number from 雇员资料. Employees and operators are kept in separate tables, so an operator's
// number must go to operatorName instead.
QString StockDocumentRules::employeeName(int employee) const
{
    return m_dm.Connection1()
        ->scalar(QStringLiteral("select 名字 from 雇员资料 where 编号=:a"), {{"a", employee}})
        .toString();
}

QString StockDocumentRules::departmentName(int department) const
{
    return m_dm.Connection1()
        ->scalar(QStringLiteral("select 部门名称 from 部门资料 where 编号=:a"), {{"a", department}})
        .toString();
}

// The table and its name column are both called 操作员; the number is matched against 编号.
QString StockDocumentRules::operatorName(int operatorId) const
{
    return m_dm.Connection1()
        ->scalar(QStringLiteral("select 操作员 from 操作员 where 编号=:a"), {{"a", operatorId}})
        .toString();
}
