/*
 * Takes a warehouse count from entry through saving to the update of the stock. Choosing a goods
 * reads its recorded stock into m_recorded and newLineValues then puts that figure on the new
 * line, so the two must run in that order. A saved count stays open with 更新 = 0 until Apply posts
 * it and writes a nonzero value, after which changing or applying it again is refused. That state
 * is read from the database early, to tell the operator, and again inside the save or apply,
 * because another computer may have acted in between.
 */
#include "stock/stocktaking.h"

#include "common/login/rights.h"
#include "common/report/report_source.h"
#include "common/routines/data_module.h"
#include "common/routines/document_guards.h"
#include "common/routines/numbering.h"
#include "common/routines/session.h"
#include "common/routines/standard_messages.h"
#include "core/data/dataset.h"
#include "core/data/db_error.h"
#include "core/data/dialect.h"
#include "core/data/transaction.h"
#include "schema/posting_service.h"
#include "schema/stock_postings.h"
#include "schema/stock_value.h"

#include <QSqlQuery>

namespace {

const QString kWarehouse = QStringLiteral("盘点仓库");
const QString kApplied = QStringLiteral("本单已更新库存,不能更改或删除,!");
const QString kOpenCount = QStringLiteral("上一张盘点单尚未更新库品，请修改或删除!");
constexpr int kApplyRight = 71;

// What each apply path says: its refusals, its question and caption, its success; and what it
// writes: 更新 and whether 盘点日期 becomes the apply day.
struct ApplyTexts {
    const char *applied, *noLines, *question, *caption, *done;
    // The applied checks test for zero or nonzero, so 1 and -1 both close a count and still tell
    // which path was taken.
    int state;
    bool redates;
};

const ApplyTexts &textsOf(StocktakingRules::ApplyPath path)
{
    static const ApplyTexts stamp{"本单库存已更新，请新增盘点单~！",
                                  "没有数据可以更新，操作取消。",
                                  "是否将盘点数量更新库存系统数量!",
                                  "询问!",
                                  "已成功更新库存",
                                  1,
                                  true};
    static const ApplyTexts toolbar{"此次盘点已更新,请重新录入!",
                                    "没有数据,操作取消!",
                                    "是否执行此库存更新操作,库存更新后将无法恢复!",
                                    "警告!",
                                    "更新库存完毕!",
                                    -1,
                                    false};
    return path == StocktakingRules::ApplyPath::Stamp ? stamp : toolbar;
}

} // namespace

const DocumentDescriptor &StocktakingKind()
{
    static const DocumentDescriptor kind = [] {
        DocumentDescriptor count;
        count.windowClass = QStringLiteral("TWareGLfrm");
        count.posting = StocktakingPosting();
        count.numberPrefix = QStringLiteral("G");
        count.dateColumns = {QStringLiteral("盘点日期")};
        count.operatorColumn = QStringLiteral("开单人员");
        count.amountColumn = QStringLiteral("盈亏金额");
        count.pagedStoredLines = true;
        count.searchBy = SearchBy::Warehouse;
        count.partnerColumn = kWarehouse;
        count.rights = {62, 63, 64, 65};
        count.lineColumns = {QStringLiteral("单号"),   QStringLiteral("商品编号"),
                             QStringLiteral("数量"),   QStringLiteral("单位编号"),
                             QStringLiteral("平均价"), QStringLiteral("现存数量")};
        count.priceColumn = QStringLiteral("平均价");
        count.sameGoods = SameGoods::Summed;
        // Finding nothing is a real result: 5 held and 0 counted is a difference of -5, which a
        // line must be able to record.
        count.zeroQuantityAllowed = true;
        count.positiveQuantities = true; // nothing is counted below zero
        count.quickEditorMode = 8;
        count.newFocus = QStringLiteral("a1");
        count.matchPriceColumn = QStringLiteral("现有库存");
        count.matchPriceCaption = QStringLiteral("现库存");
        count.matchColumns = {{QStringLiteral("单位"), QStringLiteral("单位")},
                              {QStringLiteral("现有库存"), QStringLiteral("现库存")}};
        DocumentTexts &texts = count.texts;
        texts.caption = QStringLiteral("仓库盘点管理");
        texts.newQuestion = QStringLiteral("是否新增仓库盘点单!");
        texts.modifyQuestion = QStringLiteral("是否修改盘点单!");
        texts.questionWithNumber = false;
        texts.newSuccess = QStringLiteral("本次盘点单据新增成功!");
        texts.modifySuccess = QStringLiteral("盘点单修改成功");
        texts.logNew = QStringLiteral("新增盘点单-");
        texts.logModify = QStringLiteral("修改盘点单-");
        texts.logDelete = QStringLiteral("删除仓库盘点单-");
        texts.noLines = QStringLiteral("请输入盘点明细数据！");
        texts.noQuantity = QStringLiteral("请输入盘点数量!");
        texts.title = QStringLiteral("仓库盘点明细表");
        count.printFormats = {{QStringLiteral("打印盘点单"), QStringLiteral("仓库盘点明细表"),
                               QStringLiteral("仓库盘点明细"), QString()}};
        return count;
    }();
    return kind;
}

StocktakingRules::StocktakingRules(Session &session, DataModule &dm, Messages &messages,
                                   QObject *frameParent)
    : StockDocumentRules(session, dm, messages, StocktakingKind(), frameParent)
    , m_sheet(dm.Connection1())
{
}

QList<QPair<int, QString>> StocktakingRules::SheetWarehouses()
{
    QList<QPair<int, QString>> warehouses;
    QSqlQuery query = m_dm.Connection1()->exec(
        QStringLiteral("select 仓库编号,仓库名字 from 仓库资料 where 1=1") +
        m_session.BranchAndFilter + QStringLiteral(" order by shopid,仓库编号"));
    while (m_dm.Connection1()->next(query))
        warehouses.append({query.value(0).toInt(), query.value(1).toString()});
    return warehouses;
}

// The returned job points at m_sheet and reads it while printing, so these rules must outlive the
// job, and a further call reopens the same dataset with other rows.
std::optional<PrintJob> StocktakingRules::CountSheet(int warehouse, const QString &category,
                                                     bool preview)
{
    if (warehouse <= 0) {
        m_messages.ShowInfo(QStringLiteral("请选择盘点仓库!"));
        return std::nullopt;
    }
    // Rows start from 仓库库存, so goods without a stock row in this warehouse are not listed; the
    // inner joins also drop goods without a 商品价格 row whose 默认单位 is 1. The count and the list share
    // this text and its parameters, which keeps the page count in step with the rows.
    QString from = QStringLiteral(
        " from 仓库库存 m inner join 商品资料 n on n.商品编号=m.商品编号 inner join 商品价格 t on "
        "t.商品编号=n.商品编号 and t.默认单位=1 where m.仓库编号=:w");
    SqlParams params{{QStringLiteral("w"), warehouse}};
    // Without a category every goods is listed: no condition to test on each row.
    if (!category.trimmed().isEmpty()) {
        from += QStringLiteral(" and n.类别 %1 :c%2")
                    .arg(m_dm.Connection1()->dialect().caseInsensitiveLike(category),
                         Dialect::likeEscape());
        params.insert(QStringLiteral("c"), Dialect::likeContains(category.trimmed()));
    }
    // The sheet prints page by page: its rows are counted for the page count, and read a page
    // at a time as the print lays them out, along the goods' index by category and name.
    const int rows =
        m_dm.Connection1()->scalar(QStringLiteral("select count(*)") + from, params).toInt();
    // Category and name can repeat, so 商品编号 comes last to settle ties; without it goods could be
    // repeated or lost between two pages.
    m_dm.OpenPagedList(
        m_sheet, QStringLiteral("select n.商品编号,n.条形码,n.类别,n.品名,t.单位") + from, params,
        {QStringLiteral("n.类别"), QStringLiteral("n.品名"), QStringLiteral("n.商品编号")},
        {QStringLiteral("类别"), QStringLiteral("品名"), QStringLiteral("商品编号")});
    PrintJob job;
    job.templateName = QStringLiteral("仓库盘点表");
    job.data = {{QStringLiteral("仓库盘点明细"), PagedDatasetSource(&m_sheet, rows)}};
    job.variables = {
        {QStringLiteral("仓库编号"), QString::number(warehouse)},
        {QStringLiteral("仓库名字"), warehouseName(warehouse)},
        {QStringLiteral("机器号"), m_session.MachineNo},
        {QStringLiteral("盘点时间"), m_session.TodayText},
        {QStringLiteral("操作员"), m_session.OperatorName},
        {QStringLiteral("标题"), m_session.CompanyName + QStringLiteral("仓库盘点清单")}};
    job.commonVariables = false;
    if (preview)
        job.mode = PrintMode::Preview;
    return job;
}

int StocktakingRules::warehouse() const
{
    const Dataset &header = m_frame->header();
    return header.isOpen() && header.recNo() >= 0 ? header.asInt(kWarehouse) : 0;
}

// Looks for an open row with this number and negates the answer: 更新 of 1 or -1 gives true, and so
// does a number without a stored row. An empty number gives false. Reading the table rather than
// the header on screen also catches an apply made on another computer.
bool StocktakingRules::applied() const
{
    const QString number = m_frame->number();
    return !number.isEmpty() &&
           !m_dm.Connection1()
                ->scalar(QStringLiteral("select 1 from 仓库盘点主表 where 更新=0 and 盘点单号=:n"),
                         {{"n", number}})
                .isValid();
}

QString StocktakingRules::applyMarkPicture() const
{
    return applied() ? QStringLiteral("ygx.bmp") : QStringLiteral("qgx.bmp");
}

StatusNotes StocktakingRules::statusNotes() const
{
    return LineStatusNotes(*m_frame, QStringLiteral("            【盘点种类 】"),
                           QStringLiteral("【盘点总数量 】"));
}

// An early answer for the operator; two computers can both pass here, so saving asks again after
// locking the branch.
bool StocktakingRules::refusesNew(Messages &messages)
{
    if (!m_dm.Connection1()
             ->scalar(QStringLiteral("select 1 from 仓库盘点主表 where 更新=0 and shopid=:s"),
                      {{"s", m_session.CurrentBranchId}})
             .isValid())
        return false;
    messages.ShowInfo(kOpenCount);
    return true;
}

void StocktakingRules::newDefaults(Dataset &header)
{
    header.setValue(QStringLiteral("更新"), 0);
    // With no warehouse noted, the first choice in WarehouseChosen removes no lines.
    m_warehouse = 0;
}

// Compares the header's warehouse with the one noted in m_warehouse. Going from 0 to 3 just notes
// 3, choosing 3 again does nothing, and going from 3 to 5 removes the lines and notes 5.
void StocktakingRules::WarehouseChosen()
{
    const int chosen = warehouse();
    if (!m_frame->editing() || chosen == m_warehouse)
        return;
    // Lines counted in one warehouse say nothing of another.
    if (m_warehouse != 0) {
        Dataset &lines = m_frame->lines();
        while (lines.recordCount() > 0) {
            lines.setRecNo(0);
            lines.remove();
        }
    }
    m_warehouse = chosen;
}

// The first missing column in table order is reported, with the control to focus; the lines are
// not examined here.
std::optional<Refusal> StocktakingRules::validate(const Dataset &header, const Dataset &)
{
    struct Check {
        const char *column, *message, *focus;
    };
    const Check checks[] = {
        {"盘点仓库", "盘点仓不能为空,请重新输入", "a1"},
        {"盘点日期", "盘点日期不能为空,请重新输入", "d1"},
        {"点算员工", "盘点人员不能为空,请重新输入", "a4"},
    };
    for (const Check &check : checks) {
        if (missing(header, QString::fromUtf8(check.column)))
            return Refusal{QString::fromUtf8(check.message), QString::fromUtf8(check.focus)};
    }
    return std::nullopt;
}

bool StocktakingRules::refusesApplied(Messages &messages, const Dataset &header)
{
    // Noted before the check so that a modification which goes ahead starts from the stored
    // warehouse. With 3 stored, a change to 5 then clears the lines; a leftover 0 would keep them
    // under the wrong warehouse.
    m_warehouse = header.asInt(kWarehouse);
    if (!applied())
        return false;
    messages.ShowInfo(kApplied);
    return true;
}

bool StocktakingRules::refusesModify(Messages &messages, const Dataset &header)
{
    return refusesApplied(messages, header);
}

bool StocktakingRules::refusesDelete(Messages &messages, const Dataset &header)
{
    return refusesApplied(messages, header);
}

// goodsChosen and newLineValues use the warehouse as a key of 仓库库存, so one must be chosen before
// goods are entered.
std::optional<Refusal> StocktakingRules::goodsRefused()
{
    if (warehouse() != 0)
        return std::nullopt;
    return Refusal{QStringLiteral("请先选择盘点仓库~！"), QStringLiteral("a1")};
}

void StocktakingRules::goodsChosen(LineEntry &entry)
{
    StockDocumentRules::goodsChosen(entry);
    m_recorded = Money::fromSql(m_dm.Connection1()->scalar(
        QStringLiteral("select 数量 from 仓库库存 where 商品编号=:g and 仓库编号=:w"),
        {{"g", entry.goodsId()}, {"w", warehouse()}}));
}

void StocktakingRules::newLineValues(Dataset &lines, const LineEntry &entry)
{
    // A snapshot from goodsChosen: stock movements after that do not alter the line while it is
    // being entered.
    lines.setValue(QStringLiteral("现存数量"), QVariant::fromValue(m_recorded));
    // The goods gets its stock row in the warehouse now; an upsert, so two computers entering
    // it at once make one row.
    // The new row counts among the kept stock rows.
    Database &db = *m_dm.Connection1();
    Transaction transaction(db);
    // The order matters: the goods is locked first, StockValueChange is built before the insert
    // and keep() follows it, so that the object spans the write.
    LockGoodsForStock(db, entry.goodsId());
    StockValueChange kept(db, {entry.goodsId()});
    // The new row holds zero and so changes no quantity; goods that already have 12 in stock keep
    // their 12.
    db.exec(QStringLiteral("insert into 仓库库存(商品编号,仓库编号,数量) values (:g,:w,0) on "
                           "conflict (商品编号,仓库编号) do nothing"),
            {{"g", entry.goodsId()}, {"w", warehouse()}});
    kept.keep();
    transaction.commit();
}

// The result is signed: 8 counted against 10 recorded at 2.5 gives (8 - 10) × 2.5 = -5, a
// shortage, while 12 counted gives 5. It uses the 现存数量 stored on the line, not the current stock.
Money StocktakingRules::lineAmount(const Dataset &line, const QString &priceColumn)
{
    return (line.asMoney(QStringLiteral("数量")) - line.asMoney(QStringLiteral("现存数量")))
        .times(line.asMoney(priceColumn));
}

// Repeats the earlier refusals within the save and throws DbError instead of showing a message.
// Row locks last until the transaction on db ends, so the caller has to have one open.
void StocktakingRules::saving(Database &db, const Dataset &header, bool creating)
{
    if (creating) {
        // New counts of one branch queue on its row: only one of them is saved open.
        db.scalar(QStringLiteral("select autoid from 企业体系 where autoid=:s") +
                      db.dialect().forUpdate(),
                  {{"s", header.asInt(QStringLiteral("shopid"))}});
        // This read must follow the lock: the second of two saves then waits for the first before
        // looking, whereas reading first would let both pass.
        if (db.scalar(QStringLiteral("select 1 from 仓库盘点主表 where 更新=0 and shopid=:s"),
                      {{"s", header.asInt(QStringLiteral("shopid"))}})
                .isValid())
            throw DbError(kOpenCount);
        return;
    }
    // The count may have been opened for editing before another computer applied it; its lines
    // have then already gone into the stock.
    if (db.scalar(QStringLiteral("select 1 from 仓库盘点主表 where 更新<>0 and 盘点单号=:n") +
                      db.dialect().forUpdate(),
                  {{"n", header.asString(QStringLiteral("盘点单号"))}})
            .isValid())
        throw DbError(kApplied);
}

// Refusals come first, then the question, then one guarded transaction; the screen is reloaded
// before success is told.
bool StocktakingRules::Apply(ApplyPath path)
{
    const ApplyTexts &texts = textsOf(path);
    Dataset &header = m_frame->header();
    if (IsEmptyData(m_messages, header) || !m_frame->checkRight(kApplyRight) ||
        m_dm.Guards().BranchGuard(m_messages, header))
        return false;
    // Posting is given just the document number, so edits on screen must be saved or cancelled
    // first.
    if (m_frame->editing()) {
        if (path == ApplyPath::Stamp)
            MsgInProgress(m_messages);
        else
            m_messages.ShowInfo(QStringLiteral("业务正在进行中,请先保存或取消!"));
        return false;
    }
    // Copied now because the failure path refreshes the header and needs the number to find the
    // count again.
    const QString number = m_frame->number();
    if (applied()) {
        m_messages.ShowInfo(QString::fromUtf8(texts.applied));
        return false;
    }
    if (m_frame->lines().recordCount() == 0) {
        m_messages.ShowInfo(QString::fromUtf8(texts.noLines));
        return false;
    }
    // Asked before the transaction begins, so no row stays locked while the operator decides.
    if (m_messages.Ask(QString::fromUtf8(texts.question), QString::fromUtf8(texts.caption)) !=
        Messages::Answer::Yes)
        return false;
    Database &db = *m_dm.Connection1();
    const bool done = m_frame->Guarded([&] {
        // applied() above ran before the question and without a lock, so the state is read again
        // in here and an apply made meanwhile ends in DbError.
        Transaction transaction(db);
        // Two applies of one count queue here; the second finds it applied.
        if (!db.scalar(QStringLiteral("select 1 from 仓库盘点主表 where 更新=0 and 盘点单号=:n") +
                           db.dialect().forUpdate(),
                       {{"n", number}})
                 .isValid())
            throw DbError(QString::fromUtf8(texts.applied));
        // Read once, so the posting time, midnight of this day, and the stamp path's new 盘点日期
        // agree.
        const QDate day = m_session.CurrentDate;
        PostingService(db).applyCount(number, QDateTime(day, QTime(0, 0)));
        // Closes the count in the same transaction as the stock change; done separately, a failure
        // between the two would leave the stock changed and the count open to a second apply.
        QString sql = QStringLiteral("update 仓库盘点主表 set 更新=:u");
        if (texts.redates)
            sql += QStringLiteral(",盘点日期=:d");
        SqlParams params{{QStringLiteral("u"), texts.state}, {QStringLiteral("n"), number}};
        // The value for :d is added only when the statement has that placeholder; the toolbar path
        // leaves 盘点日期 as entered.
        if (texts.redates)
            params.insert(QStringLiteral("d"), day);
        db.exec(sql + QStringLiteral(" where 盘点单号=:n"), params);
        transaction.commit();
    });
    // A guard of its own keeps a failed reload apart from the posting: the stock is already
    // committed by then, and done still decides the message and the result.
    m_frame->Guarded([&] {
        // The apply rewrote the header's state and 盈亏金额 and the lines' 现存数量.
        if (done) {
            m_frame->ReloadDocument();
            return;
        }
        // After a failure the stored state may differ from the screen, for instance when another
        // computer applied the count, so the header is read again and set back on the same number.
        header.refresh();
        header.locate(QStringLiteral("盘点单号"), number);
    });
    if (done)
        m_messages.Inform(QString::fromUtf8(texts.done), QStringLiteral("操作提示!"));
    return done;
}

QList<QPair<QString, QVariant>> StocktakingRules::printVariables(const Dataset &header)
{
    // The header stores ids for the warehouse and 点算员工, so both are turned into names for the
    // print.
    const int counted = header.asInt(kWarehouse);
    return {{QStringLiteral("仓库编号"), QString::number(counted)},
            {QStringLiteral("仓库名字"), warehouseName(counted)},
            {QStringLiteral("盘点日期"), header.value(QStringLiteral("盘点日期")).toDate()},
            {QStringLiteral("点算员工"), employeeName(header.asInt(QStringLiteral("点算员工")))},
            {QStringLiteral("盘点单号"), header.asString(QStringLiteral("盘点单号"))},
            {QStringLiteral("盈亏总额"), m_frame->totals().amount.rounded(2).toString(2)},
            {QStringLiteral("备注"), header.asString(QStringLiteral("备注"))},
            {QStringLiteral("机器号"), m_session.MachineNo},
            {QStringLiteral("制单员"), header.asString(QStringLiteral("开单人员"))}};
}
