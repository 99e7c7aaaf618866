/*
 * Acts on the header row that is current in the frame and on the lines loaded for it. Print hands
 * the live header and line datasets to the report, while the settle stamp queries the open item
 * afresh and passes it on as a request. Search replaces the header list and keeps its condition in
 * m_search, which Prior uses through readOlderMatches to fetch further back until Open resets it.
 * Rights are checked through checkRight, either directly or as a callback given to the called
 * routine.
 */
#include "common/frame/document_frame.h"

#include "common/report/document_marks.h"
#include "common/report/report_source.h"
#include "common/routines/data_module.h"
#include "common/routines/standard_messages.h"
#include "core/data/sql_name.h"

#include <algorithm>

// The document frame's commands on a shown document: printing, the bill search and the
// approval and settle stamps.

// ---- 13. Print, 14. Search, 15. Stamps ---------------------------------------------------

PrintOutcome DocumentFrame::Print(int format, bool design)
{
    // Format is an index into the descriptor's printFormats, so a negative or too large one ends
    // here, as does a frame without a report, before the header is looked at.
    if (!m_report || format < 0 || format >= m_kind.printFormats.size())
        return PrintOutcome::NoTemplate;
    // Without a document shown an empty form would print; a list that could not be read was
    // told already.
    if (!m_header->isOpen() || IsEmptyData(m_messages, *m_header))
        return PrintOutcome::NotPrinted;
    const PrintFormat &chosen = m_kind.printFormats.at(format);
    PrintJob job;
    job.right = m_kind.rights.print;
    job.templateName = chosen.templateName;
    job.data.append({chosen.linesDataName, DatasetSource(m_lines.get())});
    if (!chosen.headerDataName.isEmpty())
        job.data.append({chosen.headerDataName, DatasetSource(m_header.get())});
    for (const auto &[name, rows] : m_hooks.printDatasets(*m_header))
        job.data.append({name, DatasetSource(rows)});
    job.variables = m_hooks.printVariables(*m_header);
    // Hooks adapt a copy of the texts, because the descriptor is shared and const; only this print
    // gets the changed title.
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
    // Both alternatives, number and partner name, compare with the same bound parameter t. The
    // partner names are matched in a subquery that yields ids, since the header stores only the
    // id.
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
    const QString inScope =
        scope.isEmpty() ? m_session.BranchAndFilter
                        : QStringLiteral(" and ((%1))").arg(scope.join(QStringLiteral(") or (")));
    // The brackets around the condition matter: without them the scope would bind only to the part
    // after the last "or", and number matches from outside the scope would appear.
    BillSearch search{
        QStringLiteral("%1 where (%2)%3").arg(SqlName(posting.headerTable), condition, inScope),
        {{"t", Dialect::likeContains(text)}}};
    try {
        return SearchBills(m_messages, saveCaption(), text, *m_header, [&] {
            // Counting reads no rows: only the newest page is fetched.
            search.matches =
                m_dm.Connection1()
                    ->scalar(QStringLiteral("select count(*) from ") + search.where, search.params)
                    .toInt();
            // With the count known, the walk back from the newest stops at the last match.
            readNewestMatches(search, std::min(search.matches, SearchPageSize));
            // Kept only after the count and the first page succeeded, so an exception leaves the
            // earlier search in place, matching the rows still shown.
            m_search = search;
            return search.matches;
        });
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return SearchOutcome::NotFound;
    }
}

void DocumentFrame::readNewestMatches(BillSearch &search, int count)
{
    m_dm.RunSql(*m_header,
                QStringLiteral("select * from %1 where 流水号 in (select 流水号 from %2 order by "
                               "流水号 desc limit %3) order by 流水号")
                    .arg(SqlName(m_kind.posting.headerTable), search.where)
                    .arg(count),
                search.params);
    // Set after the read, so a read that throws does not advance the paging.
    search.read = count;
}

bool DocumentFrame::readOlderMatches()
{
    // Reading the list again would replace the row being entered, hence no paging while editing.
    // False lets Prior take its ordinary step back.
    if (!m_search || editing() || m_header->recNo() != 0 || m_search->read >= m_search->matches)
        return false;
    const QString serial = QStringLiteral("流水号");
    const QVariant oldest = m_header->value(serial);
    // The whole list is read again, larger. With 250 matches, 100 are read first, then 200, where
    // the former oldest sits at row 100 and row 99 becomes current; then a limit of 300 returns
    // all 250, and paging stops because 300 >= 250.
    readNewestMatches(*m_search, m_search->read + SearchPageSize);
    int row = 0;
    while (row < m_header->recordCount() && m_header->valueAt(row, serial) != oldest)
        ++row;
    // If the former oldest row is no longer in the list, the loop runs to the end and the last row
    // becomes current.
    m_header->setRecNo(std::max(row - 1, 0));
    return true;
}

DocumentGuards::Approval DocumentFrame::AuditStamp()
{
    // The caption carries the state: 确定 while editing, 新增 while browsing.
    return m_dm.Guards().AuditDocument(
        m_messages, [this](int right) { return checkRight(right); }, number(), saveCaption());
}

bool DocumentFrame::SettleStamp()
{
    if (editing()) {
        m_messages.Inform(QStringLiteral("业务正在进行,请先保存!"), QStringLiteral("操作提示!"));
        return false;
    }
    // A settle right of 0 ends the step without a message.
    if (m_kind.rights.settle == 0 || !checkRight(m_kind.rights.settle) ||
        m_hooks.refusesSettle(m_messages, *m_header))
        return false;
    QSqlQuery item = m_dm.Connection1()->exec(
        QStringLiteral("select %1,结算金额 from 财_借贷表 where 单号=:a and 结算=0")
            .arg(SqlName(m_kind.settleAmountColumn)),
        {{"a", number()}});
    // No unsettled row has two meanings: a row with another 结算 value gives the settled text, no
    // row at all gives NoOpenItemText.
    if (!m_dm.Connection1()->next(item)) {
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
    request.full = Money::fromSql(item.value(0));
    request.settled = Money::fromSql(item.value(1));
    // Both amounts are taken from the query before it is finished, as its values are gone
    // afterwards.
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
    // A handler set on the frame takes precedence over the data module's quick settlement.
    if (m_quickSettlement)
        m_quickSettlement(request);
    else if (QuickSettlement *settlement = m_dm.quickSettlement())
        settlement->settle(request);
    return true;
}

QString DocumentFrame::auditMarkPicture() const
{
    // Without a current row number() is empty, and the picture is asked for with that empty
    // number.
    return AuditMarkPicture(*m_dm.Connection1(), number());
}

QString DocumentFrame::settleMarkPicture() const
{
    return SettleMarkPicture(*m_dm.Connection1(), number());
}
