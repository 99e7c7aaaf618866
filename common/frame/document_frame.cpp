#include "common/frame/document_frame.h"

#include "common/frame/document_frame_boxes.h"
#include "common/login/rights.h"
#include "common/routines/data_module.h"
#include "common/routines/numbering.h"
#include "core/data/db_error.h"
#include "core/data/field_format.h"
#include "core/data/sql_name.h"
#include "core/data/transaction.h"
#include "schema/batch_insert.h"

#include <QScopedValueRollback>

// The document frame's states: opening and browsing, a new document, a change started or
// cancelled, and closing. The line panel, the writes and the commands are in the files beside.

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
    // The lines follow the header's current row and are closed before each read; the header
    // keeps what it shows when a read of it fails.
    m_header->setKeepsRowsOnFailedRead(true);
    m_header->setUpdateTable(kind.posting.headerTable);
    m_lines->setUpdateTable(kind.posting.lineTable);
    const QString goods = QStringLiteral("商品编号");
    m_lines->addLookupField(QStringLiteral("品名"), goods, &dm.Q_Product, goods,
                            QStringLiteral("品名"));
    m_lines->addLookupField(QStringLiteral("商品类别"), goods, &dm.Q_Product, goods,
                            QStringLiteral("类别"));
    if (!kind.unitColumn.isEmpty())
        m_lines->addLookupField(QStringLiteral("单位"), kind.unitColumn, &dm.Q_unit,
                                QStringLiteral("编号"), QStringLiteral("单位"));
    m_lines->addCalculatedField(QStringLiteral("小计"),
                                [this, price = kind.priceColumn](const Dataset &line) {
                                    return QVariant(m_hooks.lineAmount(line, price).toSqlText());
                                });
    m_lines->setFieldType(QStringLiteral("小计"), FieldType::money());
    dm.Q_Product.serve(*m_lines, goods);

    connect(m_header.get(), &Dataset::afterScroll, this, &DocumentFrame::headerMoved);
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
    m_state = EditState::Browse;
    m_dm.EnsureOpen(m_dm.Q_unit);
    if (!m_dm.Q_Product.isOpen())
        m_dm.Q_Product.open();
    const QString table = SqlName(m_kind.posting.headerTable);
    const bool internet = m_session.DeploymentType == QStringLiteral("互联网");
    const QStringList scope = m_hooks.listScope();
    QString newest;
    if (scope.isEmpty()) {
        // The branch fragments carry only the branch number the login read.
        newest = QStringLiteral("select * from %1 where 流水号 in (select 流水号 from %1 %2 order "
                                "by 流水号 desc limit 30)%3 order by 流水号")
                     .arg(table, m_session.BranchWhereFilter, m_session.BranchAndFilter);
    } else {
        // A union of index walks, one per condition, rather than an OR over the whole table.
        QStringList walks;
        for (const QString &condition : scope)
            walks << QStringLiteral("select 流水号 from %1 where %2").arg(table, condition);
        newest = QStringLiteral("select * from %1 where 流水号 in (select 流水号 from (%2) s "
                                "order by 流水号 desc limit 30) order by 流水号")
                     .arg(table, walks.join(QStringLiteral(" union ")));
    }
    const bool emptyList = internet && m_kind.internetEmptyList;
    m_dm.RunSql(*m_header,
                emptyList ? QStringLiteral("select * from %1 where 流水号=0").arg(table) : newest);
    m_search.reset();
    m_header->last();
    headerMoved();
    emit stateChanged();
    if (internet)
        return {};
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
    if (!m_kind.searchStartsWithMonth)
        return {};
    return m_session.CurrentDate.toString(QStringLiteral("yyyyMM"));
}

void DocumentFrame::Prior()
{
    // A list read before keeps its rows when a later read fails; one never read (the window
    // opened while the server was away) is read at the next step that needs it.
    if (!m_header->isOpen())
        Open();
    if (!readOlderMatches())
        PriorRecord(m_messages, *m_header);
}

void DocumentFrame::Next()
{
    if (!m_header->isOpen())
        Open();
    NextRecord(m_messages, *m_header);
}

void DocumentFrame::headerMoved()
{
    // While a save runs, the number may change and a rollback may move rows back: the lines
    // being saved stay where they are. While the list is read again, the rows it passes on its
    // way back to the current document load nothing.
    if (m_saving || m_reloading)
        return;
    const QString current = number();
    if (m_linesLoaded && current == m_loadedNumber)
        return;
    loadLines(current);
}

QString DocumentFrame::scratchTable() const
{
    return m_kind.scratchTable.isEmpty() ? m_kind.posting.lineTable : m_kind.scratchTable;
}

void DocumentFrame::useScratchLines(bool scratch)
{
    const DatabasePtr connection = scratch ? m_dm.Connection2() : m_dm.Connection1();
    if (m_lines->connection() == connection)
        return;
    m_lines->setConnection(connection);
    m_lines->setUpdateTable(scratch ? scratchTable() : m_kind.posting.lineTable);
}

void DocumentFrame::loadLines(const QString &number)
{
    if (m_state == EditState::Browse) {
        useScratchLines(false);
    } else if (m_state == EditState::New) {
        useScratchLines(true);
        m_dm.ClearScratch(scratchTable());
    }
    readLines(number);
}

void DocumentFrame::readLines(const QString &number)
{
    const bool scratch = m_lines->connection() == m_dm.Connection2();
    const QString select = QStringLiteral("select * from %1 where %2=:a")
                               .arg(SqlName(scratch ? scratchTable() : m_kind.posting.lineTable),
                                    SqlName(m_kind.posting.lineNumberColumn));
    const QString order = SqlName(m_kind.lineOrderColumn);
    m_storedTotals.reset();
    if (!scratch && m_kind.pagedStoredLines) {
        m_dm.OpenPagedList(*m_lines, select, {{"a", number}}, {order}, {m_kind.lineOrderColumn});
        if (m_lines->canFetchMore())
            m_storedTotals = storedLineTotals(number);
    } else {
        m_dm.RunSql(*m_lines, select + QStringLiteral(" order by ") + order, {{"a", number}});
    }
    m_loadedNumber = number;
    m_linesLoaded = true;
    emit linesLoaded();
}

DocumentFrame::Totals DocumentFrame::storedLineTotals(const QString &number) const
{
    // Summed in 1/10000 units: exact on SQLite too, whose decimals are floating.
    QSqlQuery sums = m_dm.Connection1()->exec(
        QStringLiteral("select count(*),sum(cast(round(数量*10000) as bigint)) from %1 where %2=:a")
            .arg(SqlName(m_kind.posting.lineTable), SqlName(m_kind.posting.lineNumberColumn)),
        {{"a", number}});
    Totals totals;
    if (m_dm.Connection1()->next(sums)) {
        totals.lines = sums.value(0).toInt();
        totals.quantity = Money::fromUnits(sums.value(1).toLongLong());
    }
    return totals;
}

void DocumentFrame::ReloadLines()
{
    m_linesLoaded = false;
    headerMoved();
}

void DocumentFrame::ReloadDocument()
{
    const QString current = number();
    {
        QScopedValueRollback reloading(m_reloading, true);
        m_header->refresh();
        m_header->locate(m_kind.posting.numberColumn, current);
    }
    ReloadLines();
}

// ---- 3. New ------------------------------------------------------------------------------

QString DocumentFrame::newNumber()
{
    Database &db = *m_dm.Connection1();
    const PostingKind &posting = m_kind.posting;
    return m_kind.numberRoutine == NumberRoutine::BillNo
               ? NewBillNo(db, m_session, m_kind.numberPrefix, posting.headerTable,
                           posting.numberColumn)
               : NewCodeNo(db, m_session, m_kind.numberPrefix, posting.headerTable,
                           posting.numberColumn);
}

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
    if (!m_header->isOpen())
        Open();
    QString proposed;
    try {
        proposed = newNumber();
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return false;
    }
    m_state = EditState::New;
    m_session.FormMode = 0;
    try {
        m_header->append();
        m_header->setValue(m_kind.posting.numberColumn, proposed);
        for (const QString &column : m_kind.dateColumns)
            m_header->setValue(column, m_session.CurrentDate);
        stampEntry();
        m_header->setValue(m_kind.posting.branchColumn, m_session.CurrentBranchId);
        m_hooks.newDefaults(*m_header);
    } catch (...) {
        // A document that could not be started leaves the window browsing what it showed,
        // so the next 新增 starts one afresh.
        leaveEntry();
        throw;
    }
    resetEntry();
    m_focus = m_kind.newFocus;
    emit stateChanged();
    return true;
}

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

// ---- 9. Modify, 10. Cancel, 11. Return to browse ------------------------------------------

bool DocumentFrame::guardsRefuseChange(int right)
{
    if (IsEmptyData(m_messages, *m_header))
        return true;
    DocumentGuards &guards = m_dm.Guards();
    const QString current = number();
    // A kind without approval rows has nothing to be approved.
    return guards.BranchGuard(m_messages, *m_header) || !checkRight(right) ||
           (m_kind.posting.approvalCode != 0 && guards.AuditGuard(m_messages, current)) ||
           (m_kind.moneyBearing && guards.SettleGuard(m_messages, current));
}

void DocumentFrame::recheckGuards(Database &db, const QString &number, int right)
{
    // The guards passed when the operator started; another machine may have deleted, approved
    // or settled the document since, or moved it to another branch, or an administrator may
    // have taken the right away. Its header and approval rows are locked first, so an
    // approval or settlement that commits now waits for this transaction.
    const PostingKind &posting = m_kind.posting;
    const QString lock = db.dialect().forUpdate();
    const QVariant branch =
        db.scalar(QStringLiteral("select shopid from %1 where %2=:n%3")
                      .arg(SqlName(posting.headerTable), SqlName(posting.numberColumn), lock),
                  {{"n", number}});
    if (!branch.isValid())
        throw DbError(QStringLiteral("单据%1已被删除，操作取消!").arg(number));
    if (branch.toInt() != m_session.CurrentBranchId)
        throw DbError(QStringLiteral(
            "当前操作人员不能操作非所属机构业务单据，请联系所属业务机构操作人员修改！"));
    if (m_session.CurrentOperatorId != SystemOperatorId &&
        !HasGrantedRight(db, m_session.CurrentOperatorId, right))
        throw DbError(QStringLiteral("当前操作人员已无权限%1，操作取消!").arg(right));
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
    while (m_dm.Connection1()->next(stored)) {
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
        copyStoredLinesToScratch(current);
        useScratchLines(true);
        m_state = EditState::Modify;
        loadLines(current);
        m_header->edit();
    } catch (const std::exception &error) {
        m_state = EditState::Browse;
        m_messages.ShowError(error);
        loadLines(current);
        return false;
    }
    resetEntry();
    m_focus = DocumentFrameBoxes::GoodsBox;
    setState(EditState::Modify);
    return true;
}

void DocumentFrame::Cancel()
{
    if (!editing() || earlierSaveStored())
        return;
    // The stored lines of the document the window goes back to are read first: while they
    // cannot be read (the server away) the window stays in entry with what was typed, rather
    // than show the typed number and totals over another document.
    const QString shown = numberAfterCancel();
    useScratchLines(false);
    try {
        readLines(shown);
    } catch (...) {
        useScratchLines(true);
        readLines(number());
        throw;
    }
    leaveEntry();
}

QString DocumentFrame::numberAfterCancel() const
{
    if (m_state == EditState::Modify)
        return number();
    // The new document's row goes: the row after it becomes current, else the one before.
    const int row = m_header->recNo();
    const int shown = row + 1 < m_header->recordCount() ? row + 1 : row - 1;
    return shown < 0 ? QString() : m_header->valueAt(shown, m_kind.posting.numberColumn).toString();
}

void DocumentFrame::leaveEntry()
{
    returnToBrowse();
    // A new document's header row goes away: the neighbouring document becomes current and
    // its stored lines load. A modified one keeps its row: its stored lines load again.
    m_header->cancel();
    if (m_lines->connection() != m_dm.Connection1())
        ReloadLines();
    m_dm.ClearScratch(scratchTable());
}

void DocumentFrame::returnToBrowse()
{
    m_entry = LineEntry{};
    HideMatches();
    setState(EditState::Browse);
    emit entryChanged();
}

// ---- 16. Closing --------------------------------------------------------------------

bool DocumentFrame::MayClose()
{
    if (!editing())
        return true;
    m_messages.ShowInfo(
        QStringLiteral("业务正在进行,请先保存或取消-%1!").arg(m_kind.texts.caption));
    return false;
}
