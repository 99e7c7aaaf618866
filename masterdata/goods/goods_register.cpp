/*
 * Keeps the goods list and carries out its searches, edits, deletions, batch changes and print
 * jobs. Searches load the dataset Qpro; New or Modify then opens a single entry on it, which ends
 * in Save or Cancel. In batch mode rows are edited straight in the list, and FinishBatchRow checks
 * and writes the pending row before a search, a deletion, a mode change or closing goes on. Both
 * ways meet in refusedByChecks and writeEntry, so the same checks and the same transaction apply.
 */
#include "masterdata/goods/goods_register.h"

#include "common/frame/finder.h"
#include "common/login/rights.h"
#include "common/routines/data_module.h"
#include "common/routines/numbering.h"
#include "common/routines/session.h"
#include "common/routines/standard_messages.h"
#include "core/data/dialect.h"
#include "core/data/transaction.h"
#include "core/text/pinyin.h"
#include "masterdata/goods/goods_printing.h"
#include "masterdata/organisation/usage_table.h"
#include "schema/stock_value.h"

#include <QScopedValueRollback>

namespace {

const QString Goods = QStringLiteral("商品资料");
const QString Id = QStringLiteral("商品编号");
const QString Link = QStringLiteral("关联商品");
const QString Name = QStringLiteral("品名");
const QString Mnemonic = QStringLiteral("条码助记");
const QString EnabledOnly = QStringLiteral("停用=0");
constexpr int MnemonicWidth = 50;

// Text beyond the int range fails too: "3000000000" is not whole here, so it is searched as 规格
// only.
bool isWholeNumber(const QString &text)
{
    bool ok = false;
    text.toInt(&ok);
    return ok;
}

} // namespace

GoodsRegister::GoodsRegister(Session &session, DataModule &dm, Messages &messages)
    : GoodsEntryRules(session, dm, messages)
{
    Qpro.setFilter(EnabledOnly);
    Qpro.addCalculatedField(QStringLiteral("件库存"), [](const Dataset &row) -> QVariant {
        return QVariant::fromValue(PieceStock(row.asMoney(QStringLiteral("现有库存")),
                                              row.asMoney(QStringLiteral("件数量"))));
    });
    Qpro.setFieldType(QStringLiteral("件库存"), FieldType::quantity(4));
    // A loose ratio of 1 means no loose unit.
    Qpro.setBeforePost([this](Dataset &row) {
        // In batch mode a post goes through only while m_writing is set, as writeEntry and
        // BatchAveragePrice do. A post coming from elsewhere is turned down, so an edited row
        // cannot be saved without its checks.
        if (m_batch && !m_writing)
            return false;
        if (row.asMoney(QStringLiteral("散比例")) == Money::fromInt(1))
            row.setValue(QStringLiteral("散单位"), QStringLiteral("-"));
        return true;
    });
    QObject::connect(&Qpro, &Dataset::afterScroll, &Qpro, [this] { showLink(); });
}

void GoodsRegister::Open()
{
    autoMnemonic = m_session.AutoMnemonicFlag != 0;
    m_withheld = WithheldWithoutRight(m_session, *m_dm.Connection1(), PurchasePriceRight,
                                      {QStringLiteral("进价"), QStringLiteral("平均价")});
    Qpro.setFiltered(true);
    runList(QStringLiteral("停用=0 and 商品编号<>0"), {},
            QStringLiteral(" order by 商品编号 desc limit 50"));
    FillGoodsLists();
}

// where and order go into the SQL as they are, so they must be fixed text, with values passed
// through params.
void GoodsRegister::runList(const QString &where, const SqlParams &params, const QString &order)
{
    // The share filter holds only the login's branch number.
    m_dm.RunSql(Qpro,
                QStringLiteral("select * from 商品资料 where %1%2%3")
                    .arg(where, m_session.ProductShareFilter, order),
                params);
    Qpro.first();
}

// Also inserts the value for :cat, so the returned text is only usable in a query run with the
// same params.
QString GoodsRegister::categoryHead(const QString &category, SqlParams &params) const
{
    params.insert(QStringLiteral("cat"), Dialect::likeContains(category));
    return QStringLiteral("类别 %1 :cat%2")
        .arg(m_dm.Connection1()->dialect().caseInsensitiveLike(), Dialect::likeEscape());
}

bool GoodsRegister::refuse(const char *message)
{
    m_messages.ShowInfo(QString::fromUtf8(message));
    return false;
}

bool GoodsRegister::refusedWhileEditing()
{
    // True means stop. Outside an entry the pending batch row is written first, because a search
    // replaces the rows; if its checks refuse it, the search is refused as well.
    if (!editing())
        return !FinishBatchRow();
    refuse("商品资料正在输入中，不能查询!");
    return true;
}

bool GoodsRegister::RefuseSearchWhileEditing()
{
    return refusedWhileEditing();
}

bool GoodsRegister::Search(TextSearch kind, const QString &category, const QString &text)
{
    if (refusedWhileEditing() || text.isEmpty())
        return false;
    SqlParams params;
    const QString where = categoryHead(category, params) + m_session.ProductShareFilter;
    switch (kind) {
    case TextSearch::NameOrCode:
        listPaged(where, params, text);
        break;
    case TextSearch::Remark:
        m_dm.OpenGoodsNoteList(Qpro, DataModule::GoodsNote::Remark, where, params, text);
        Qpro.first();
        break;
    case TextSearch::GuigeOrNumber:
        // The goods number is compared only with a whole number: any other text matches
        // 规格 alone.
        m_dm.OpenGoodsNoteList(Qpro, DataModule::GoodsNote::Guige, where, params, text,
                               isWholeNumber(text) ? std::optional<int>(text.toInt())
                                                   : std::nullopt);
        Qpro.first();
        break;
    }
    return true;
}

void GoodsRegister::listPaged(const QString &where, const SqlParams &params, const QString &text,
                              bool selective)
{
    m_dm.OpenGoodsList(Qpro, QStringLiteral("*"), where, params, text, selective);
    Qpro.first();
}

bool GoodsRegister::ChooseCategory(const QString &category)
{
    if (refusedWhileEditing() || category.isEmpty())
        return false;
    SqlParams params;
    const QString head = categoryHead(category, params);
    // The list walks the category index in order. Bounded by the first and last category the
    // text matches (a few index probes), the walk starts at the category's goods instead of
    // testing every goods before them (PostgreSQL tests each one on its table row, not on the
    // index), and stops after them. The test is written so the planner cannot estimate it
    // (CASE … <> 0): estimating few matches, it would sort every goods of the category.
    const auto bounds = m_dm.OpenTempQuery(
        QStringLiteral("select min(类别) as lowest, max(类别) as highest from (%1) c where %2")
            .arg(distinctValues(QStringLiteral("类别")), head),
        params);
    // If no category matches, both bounds are null, the between is true for no row and the list is
    // empty. If "X" matches AX and CX, goods of BY also lie in the range and the case test removes
    // them.
    params.insert(QStringLiteral("lowest"), bounds->value(QStringLiteral("lowest")));
    params.insert(QStringLiteral("highest"), bounds->value(QStringLiteral("highest")));
    listPaged(QStringLiteral("(case when %1 then 1 else 0 end)<>0 and 类别 between :lowest and "
                             ":highest")
                      .arg(head) +
                  m_session.ProductShareFilter,
              params, {}, false);
    return true;
}

bool GoodsRegister::SearchList(ListSearch kind, const QString &category, const QString &text)
{
    if (refusedWhileEditing())
        return false;
    // The filter set in the constructor shows only goods with 停用=0; left on, it would hide the
    // disabled ones these lists may contain.
    Qpro.setFiltered(false);
    SqlParams params;
    const QString share = m_session.ProductShareFilter;
    switch (kind) {
    case ListSearch::All:
        listPaged(QStringLiteral("商品编号<>0") + share, params, {}, false);
        break;
    case ListSearch::Linked:
        // Finds both ends of a link. The outer brackets matter: without them the share filter
        // would bind to the second half of the "or" only.
        listPaged(QStringLiteral("(关联商品<>0 or 商品编号 in (select 关联商品 from 商品资料))") +
                      share,
                  params);
        break;
    case ListSearch::NegativeStock:
    case ListSearch::Disabled: {
        // The text part matches every goods when the box is empty, as "like '%%'" did.
        QString where =
            kind == ListSearch::Disabled ? QStringLiteral("停用<>0") : QStringLiteral("现有库存<0");
        where += QStringLiteral(" and ") + categoryHead(category, params) + share;
        listPaged(where, params, text);
        break;
    }
    }
    return true;
}

bool GoodsRegister::New()
{
    if (editing())
        return false;
    if (m_batch)
        return refuse("正在批量修改，请取消批量才能新增加商品!");
    Qpro.append();
    for (const auto &[field, value] : NewGoodsDefaults(m_session.CurrentBranchId))
        Qpro.setValue(field, value);
    m_state = EditState::New;
    m_stockAtEdit = Money();
    m_session.FormMode = 0;
    m_focus = Name;
    showLink();
    return true;
}

bool GoodsRegister::Modify()
{
    if (editing())
        return false;
    if (m_batch)
        return refuse("正在批量修改，请取消批量才能修改商品!");
    if (IsEmptyData(m_messages, Qpro) || !Qpro.isOpen())
        return false;
    Qpro.edit();
    m_state = EditState::Modify;
    // Remembered at the start so that entry() hands the checks the stock as it was when editing
    // began, whatever the row holds by then.
    m_stockAtEdit = Qpro.asMoney(QStringLiteral("现有库存"));
    m_session.FormMode = 0;
    m_focus = Name;
    return true;
}

void GoodsRegister::Cancel()
{
    if (!editing())
        return;
    Qpro.cancel();
    m_state = EditState::Browse;
    m_session.FormMode = 1;
    similar.close();
    showLink();
}

GoodsEntry GoodsRegister::entry() const
{
    GoodsEntry e = ReadGoodsEntry(Qpro, m_state == EditState::New, m_link);
    e.stockAtEdit = m_stockAtEdit;
    return e;
}

bool GoodsRegister::Save()
{
    if (!editing())
        return false;
    Database &db = *m_dm.Connection1();
    // The entry is read once and used for the checks, the questions and the write. Nothing is
    // written until the last question is answered; a refusal or a "no" leaves the entry open for
    // correction.
    const GoodsEntry e = entry();
    if (refusedByChecks(e))
        return false;
    const QString ask = QStringLiteral("询问!");
    if (e.isNew && GoodsNameExists(db, e.name.trimmed()) &&
        m_messages.Ask(QStringLiteral("商品资料库已有同名商品，是否继续输入!"), ask) ==
            Messages::Answer::No)
        return false;
    if (m_messages.Ask(e.isNew ? QStringLiteral("是否新增商品资料!")
                               : QStringLiteral("是否修改商品资料!"),
                       ask) == Messages::Answer::No)
        return false;
    finishSave(writeEntry(e));
    return true;
}

bool GoodsRegister::refusedByChecks(const GoodsEntry &e)
{
    // The result is true when the entry is refused. The test below compares the message text
    // itself, so wording changed in ValidateGoods must change here too, or the link is no longer
    // reset.
    const std::optional<Refusal> refusal = ValidateGoods(*m_dm.Connection1(), e);
    if (!refusal)
        return false;
    m_messages.ShowInfo(refusal->message);
    m_focus = refusal->focus;
    // A link to goods that do not exist is dropped, so the operator picks again.
    if (refusal->message == QStringLiteral("商品库没有此关联商品，请重新输入!"))
        Qpro.setValue(Link, 0);
    return true;
}

// Expects an entry that passed refusedByChecks and a Qpro row still being edited. The row, default
// unit, link data, stock figures and log entry are committed together. m_writing is set first,
// because in batch mode the before-post hook refuses the post otherwise.
int GoodsRegister::writeEntry(const GoodsEntry &e)
{
    Database &db = *m_dm.Connection1();
    const QScopedValueRollback writing(m_writing, true);
    Transaction transaction(db);
    // A changed average cost or disabled flag changes the kept stock figures: measured with the
    // goods locked, as the postings measure them.
    QList<int> held;
    if (!e.isNew) {
        held << Qpro.asInt(Id);
        LockGoodsForStock(db, held.first());
    }
    // Order matters: lock, measure, post, keep. Measuring only after the post would miss the
    // figures from before the change. For a new goods nothing is locked and held stays empty.
    StockValueChange value(db, held);
    Qpro.post();
    value.keep();
    const int id = Qpro.asInt(Id);
    KeepDefaultUnit(db, id, Qpro.asString(QStringLiteral("单位")),
                    Qpro.asMoney(QStringLiteral("报价")));
    // A link number of 0 means no link, so the linked pack is left alone.
    if (e.link != 0)
        WriteLinkIntoPack(db, e.link, *UsableLinkRatio(e.linkRatio), e.linkLooseUnit.trimmed());
    LogOperation(db, m_session,
                 e.isNew ? QStringLiteral("新增商品资料") : QStringLiteral("修改商品资料"));
    transaction.commit();
    return id;
}

void GoodsRegister::finishSave(int goodsId)
{
    m_state = EditState::Browse;
    m_session.FormMode = 1;
    similar.close();
    FillGoodsLists();
    // refresh reloads the list, so the saved goods are looked up again by number to become
    // current.
    Qpro.refresh();
    Qpro.locate(Id, goodsId);
    showLink();
    reopenLookups();
}

void GoodsRegister::reopenLookups()
{
    // Documents read goods and units through these lookups.
    m_dm.Q_Product.open();
    m_dm.Q_unit.close();
    m_dm.Q_unit.open();
}

bool GoodsRegister::ToggleBatchEdit()
{
    if (editing() || !FinishBatchRow())
        return false;
    m_batch = !m_batch;
    return true;
}

bool GoodsRegister::FinishBatchRow()
{
    // True also when nothing is pending, so callers can use it as a plain gate. False leaves the
    // row in edit. Unlike Save, this path asks no question.
    if (!m_batch || !Qpro.isEditing())
        return true;
    GoodsEntry e = ReadGoodsEntry(Qpro, false, m_link);
    // Stock is not typed into: the row's is the stock when its edit began.
    e.stockAtEdit = Qpro.asMoney(QStringLiteral("现有库存"));
    if (refusedByChecks(e))
        return false;
    writeEntry(e);
    reopenLookups();
    return true;
}

void GoodsRegister::CancelBatchRow()
{
    if (m_batch)
        Qpro.cancel();
}

bool GoodsRegister::CopyAndAdd()
{
    if (editing() || m_batch || !Qpro.isOpen() || IsEmptyData(m_messages, Qpro))
        return false;
    if (m_messages.Ask(QStringLiteral("是否复制并新增商品资料!"), QStringLiteral("询问!")) ==
        Messages::Answer::No)
        return false;
    // Read before New, because its append makes another row current. Fields not named here, such
    // as 进价 and 关联商品, are left as New sets them.
    QList<QPair<QString, QVariant>> kept;
    for (const char *field : {"品名", "规格", "类别", "产地", "备注", "单位", "散单位", "报价类别",
                              "散比例", "保修备注"})
        kept.append({QString::fromUtf8(field), Qpro.value(QString::fromUtf8(field))});
    // Limits are copied as whole numbers in text form: 12.6 becomes "13".
    for (const char *field : {"上限", "下限"})
        kept.append({QString::fromUtf8(field),
                     Qpro.asMoney(QString::fromUtf8(field)).rounded(0).toString(0)});
    New();
    for (const auto &[field, value] : kept)
        Qpro.setValue(field, value);
    // setValue only fills the field; this call brings the mnemonic and the similar names in line
    // with the copied name.
    NameChanged(Qpro.asString(Name));
    return true;
}

bool GoodsRegister::Delete()
{
    if (editing() || !FinishBatchRow() || !Qpro.isOpen() || IsEmptyData(m_messages, Qpro))
        return false;
    const int id = Qpro.asInt(Id);
    // Both tests come before the confirmation, so the operator is not asked about goods that must
    // stay: those other goods link to, and those already used elsewhere.
    if (m_dm.RowExists(Goods, Link, id))
        return refuse("本商品下有关联商品，不能删除");
    if (m_dm.RowExists(QStringLiteral("商品流通表"), Id, id) ||
        FindUsage(*m_dm.Connection1(), UsageKind::Goods, id)) {
        MsgRecordUsed(m_messages);
        return false;
    }
    if (!ConfirmDeleteRecord(m_messages))
        return false;
    Database &db = *m_dm.Connection1();
    Transaction transaction(db);
    Qpro.remove();
    LogOperation(db, m_session, QStringLiteral("删除商品资料"));
    transaction.commit();
    MsgDeleted(m_messages);
    return true;
}

bool GoodsRegister::BatchAveragePrice()
{
    Database &db = *m_dm.Connection1();
    // The tests run left to right: right, list, question, and only then is a pending batch row
    // written, so a "no" at the question leaves that row untouched.
    if (!CheckRight(m_session, db, m_messages, 205) || !Qpro.isOpen() ||
        IsEmptyData(m_messages, Qpro) ||
        m_messages.AskYesNoIsNo(
            QStringLiteral("是否将所查询商品的平均价全部改为最新进价的价格?")) ||
        editing() || !FinishBatchRow())
        return false;
    // Batch mode may be on here, and without the flag the before-post hook would refuse every post
    // in the loop.
    const QScopedValueRollback writing(m_writing, true);
    Transaction transaction(db);
    Qpro.fetchAll(); // every listed row, not only the pages shown
    for (int row = 0; row < Qpro.recordCount(); ++row) {
        Qpro.setRecNo(row);
        Qpro.edit();
        Qpro.setValue(QStringLiteral("平均价"), Qpro.value(QStringLiteral("进价")));
        Qpro.post();
        KeepDefaultUnit(db, Qpro.asInt(Id), Qpro.asString(QStringLiteral("单位")),
                        Qpro.asMoney(QStringLiteral("报价")));
    }
    // The stock value is rebuilt once after the loop, not measured per goods as writeEntry does,
    // and within the same transaction as the price changes.
    RebuildStockValue(db);
    transaction.commit();
    m_messages.ShowInfo(QStringLiteral("商品的平均价格已修改成为最新进价!"));
    return true;
}

bool GoodsRegister::BatchMnemonics()
{
    Database &db = *m_dm.Connection1();
    if (!CheckRight(m_session, db, m_messages, 11) || editing() || m_batch || !Qpro.isOpen() ||
        Qpro.isEmpty())
        return false;
    if (m_messages.Ask(QStringLiteral("批量更改助记码需最高权限支持，请问是否开始批量更改助记码？"),
                       QStringLiteral("询问!")) == Messages::Answer::No)
        return false;
    Transaction transaction(db);
    Qpro.fetchAll(); // to the end of the list, not only the pages shown
    // Starts at the current row; goods above it change only if they share a name with one from
    // here on, since the update goes by name and reaches every goods of that name, listed or not.
    for (int row = Qpro.recNo(); row < Qpro.recordCount(); ++row) {
        const QString name = Qpro.valueAt(row, Name).toString();
        db.exec(QStringLiteral("update 商品资料 set 条码助记=:code where 品名=:name"),
                {{"code", pinyinInitials(name).left(MnemonicWidth)}, {"name", name}});
    }
    transaction.commit();
    // The updates went past Qpro, which shows the old mnemonics until it is refreshed.
    Qpro.refresh();
    return true;
}

std::optional<PrintJob> GoodsRegister::PrintJobFor(GoodsPrint kind) const
{
    if (!Qpro.isOpen() || Qpro.isEmpty())
        return std::nullopt;
    PrintJob job;
    switch (kind) {
    case GoodsPrint::PriceList:
        job.right = PrintRight;
        job.templateName = QStringLiteral("商品报价表");
        break;
    case GoodsPrint::GoodsList:
        job.right = PrintRight;
        job.templateName = QStringLiteral("商品明细表");
        break;
    case GoodsPrint::Labels:
        job.templateName = QStringLiteral("商品标签打印");
        break;
    }
    // One source serves both data names, and the withheld columns are taken out of it for labels
    // as well.
    const ReportSourcePtr listed = WithoutFields(DatasetSource(&Qpro), m_withheld);
    job.data = {{QStringLiteral("商品基本资料"), listed}, {QStringLiteral("报价商品资料"), listed}};
    job.mode = PrintMode::Preview;
    return job;
}

bool GoodsRegister::MayPrint(int right)
{
    return GoodsPrintRights(m_session, m_dm, m_messages)(right);
}

bool GoodsRegister::MayOpenLibrary()
{
    return !editing() && CheckRight(m_session, *m_dm.Connection1(), m_messages, 24);
}

bool GoodsRegister::CanClose()
{
    if (!editing())
        return FinishBatchRow();
    m_messages.ShowInfo(QStringLiteral("业务正在进行,请先保存或取消-商品管理!"));
    return false;
}

bool GoodsRegister::NameChanged(const QString &name)
{
    if (!editing())
        return false;
    // With the option off, a mnemonic typed by hand survives a change of name.
    if (autoMnemonic)
        setMnemonicFrom(name, MnemonicWidth);
    return FillSimilarGoods(m_dm, similar, name);
}

void GoodsRegister::RecomputeMnemonic()
{
    if (editing())
        setMnemonicFrom(Qpro.asString(Name), MnemonicWidth);
}

void GoodsRegister::TakeSimilarName()
{
    // Only the name is taken; the mnemonic changes through NameChanged or RecomputeMnemonic.
    if (editing() && similar.isOpen() && !similar.isEmpty())
        Qpro.setValue(Name, similar.asString(Name));
}

bool GoodsRegister::ConfirmLink()
{
    // A link is kept by Save, so it can be confirmed only within an entry.
    if (!editing())
        return refuse("请先进入商品修改状态，确定关联关系后请按确定保存商品最新状态。");
    return confirmLink();
}

bool GoodsRegister::RemoveLink()
{
    if (!editing())
        return refuse("请先进入商品修改状态，删除关联关系后请按确定保存商品最新状态。");
    if (m_messages.AskYesNoIsNo(
            QStringLiteral("是否删除商品-%1 的关联关系？").arg(Qpro.asString(Name))))
        return false;
    // 0 stands for no link. Until Save writes the row, Cancel brings the old link back.
    Qpro.setValue(Link, 0);
    return true;
}
