#include "finance/settlement/settlement_window_rules.h"

#include "common/login/rights.h"
#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "common/routines/standard_messages.h"
#include "core/data/dialect.h"
#include "finance/settlement/finance_codes.h"
#include "finance/settlement/receipts.h"
#include "finance/settlement/settlement.h"

#include <algorithm>

namespace {

const QString WrongAmountText = QStringLiteral("输入款项金额有误,请重新输入!");
constexpr int LatestCount = 100;

// The numbers that begin with `typed`, as a range [from, before), when `typed` is the start of a
// number of the kind's series: its prefix letter, then digits. The kind's numbers are all made
// by the numbering (the window shows the number, never takes one): the letter, then the machine,
// the day and the serial in digits, so such a text is found in a number only at its start. The
// bound raises the last digit below 9 and drops what follows, so that the range holds in the
// server's collation too, where letters and digits sort as in a binary comparison.
std::optional<std::pair<QString, QString>> NumberPrefixRange(const QString &prefix,
                                                             const QString &typed)
{
    if (prefix.isEmpty() || !typed.startsWith(prefix))
        return std::nullopt;
    const QString digits = typed.mid(prefix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    qsizetype raised = digits.size() - 1;
    while (raised >= 0 && digits[raised] == u'9')
        --raised;
    if (raised < 0)
        return std::nullopt;
    return std::pair{typed, prefix + digits.left(raised) + QChar(digits[raised].unicode() + 1)};
}

} // namespace

SettlementWindowRules::SettlementWindowRules(Session &session, DataModule &dm, Messages &messages,
                                             SettlementKind kind)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_kind(SettlementKindOf(kind))
    , m_scope(session.CurrentBranchId)
{
}

QString SettlementWindowRules::partyTable() const
{
    return m_kind.customerSide ? QStringLiteral("Zorvik_客户资料") : QStringLiteral("供货商资料");
}

QString SettlementWindowRules::partyName(int party) const
{
    // Empty for a party that is gone.
    return m_dm.Connection1()
        ->scalar(QStringLiteral("select 名称 from %1 where 编号=:p").arg(partyTable()),
                 {{"p", party}})
        .toString();
}

void SettlementWindowRules::load(const QString &conditions, const SqlParams &params)
{
    SqlParams bound = params;
    bound.insert(QStringLiteral("k"), int(m_kind.kind));
    // The documents found are sorted (流水号+0): taking the order from the index by kind and
    // branch, SQLite would walk all of the branch's documents instead of the searched ones.
    QSqlQuery rows = m_dm.Connection1()->exec(
        QStringLiteral("select h.单号 from 财_结账主表 h where h.收付=:k%1 order by h.流水号+0")
            .arg(conditions),
        bound);
    QStringList numbers;
    while (m_dm.Connection1()->next(rows))
        numbers << rows.value(0).toString();
    showFound(numbers);
}

// Only the numbers are listed: the document shown is read when it is shown. A month's search
// finds hundreds of documents, of parties scattered over the whole party table; their numbers
// come from the index by kind and branch alone.
void SettlementWindowRules::showFound(const QStringList &numbers)
{
    m_headers.clear();
    for (const QString &number : numbers) {
        Header header;
        header.number = number;
        m_headers.append(header);
    }
    Select(int(m_headers.size()) - 1);
}

bool SettlementWindowRules::readHeader(Header &header) const
{
    const QVariantList row = m_dm.Connection1()->firstRow(
        QStringLiteral("select 日期,单位,方式,账户,备注,经手人,开单人,金额,预付,shopid from "
                       "财_结账主表 where 单号=:n"),
        {{"n", header.number}});
    if (row.isEmpty())
        return false;
    header = {
        header.number,     row[0].toDate(),        row[1].toInt(),      partyName(row[1].toInt()),
        row[2].toInt(),    row[3].toInt(),         row[4].toString(),   row[5].toInt(),
        row[6].toString(), Money::fromSql(row[7]), row[8].toInt() != 0, row[9].toInt()};
    return true;
}

void SettlementWindowRules::OpenLatest()
{
    // The 互联网 deployment opens empty: its lists come from searches.
    if (m_session.DeploymentType == QStringLiteral("互联网")) {
        m_headers.clear();
        Select(-1);
        return;
    }
    const bool allBranches = m_session.AllBranchesFlag != 0;
    SqlParams params{{"k", int(m_kind.kind)}, {"l", LatestCount}};
    if (!allBranches)
        params.insert(QStringLiteral("s"), m_session.CurrentBranchId);
    QSqlQuery rows = m_dm.Connection1()->exec(
        QStringLiteral("select 单号 from 财_结账主表 where 收付=:k%1 order by 流水号 desc limit :l")
            .arg(allBranches ? QString() : QStringLiteral(" and shopid=:s")),
        params);
    QStringList numbers;
    while (m_dm.Connection1()->next(rows))
        numbers.prepend(rows.value(0).toString());
    showFound(numbers);
}

void SettlementWindowRules::OpenNumber(const QString &number)
{
    load(QStringLiteral(" and h.单号=:n"), {{"n", number}});
}

void SettlementWindowRules::Select(int row)
{
    if (m_composing)
        return;
    // A document another operator deleted since the list was read leaves the list when reached,
    // and the next one in the direction of travel is shown instead.
    const bool back = row < m_current;
    for (;;) {
        m_current = m_headers.isEmpty() ? -1 : std::clamp(row, 0, int(m_headers.size()) - 1);
        if (m_current < 0 || readHeader(m_headers[m_current]))
            break;
        m_headers.removeAt(m_current);
        row = back ? m_current - 1 : m_current;
    }
    loadLines();
}

const SettlementWindowRules::Header *SettlementWindowRules::shown() const
{
    if (m_composing)
        return &m_draft;
    return m_current < 0 ? nullptr : &m_headers[m_current];
}

void SettlementWindowRules::loadLines()
{
    m_lines.clear();
    const Header *header = shown();
    if (!header)
        return;
    QSqlQuery rows = m_dm.Connection1()->exec(
        QStringLiteral("select 单据号,业务日期,备注,shopid,总金额,结算金额,本次款项 from "
                       "结算明细视图 where 单号=:n order by 单据号"),
        {{"n", header->number}});
    while (m_dm.Connection1()->next(rows))
        m_lines.append({rows.value(0).toString(), rows.value(1).toDate(), rows.value(2).toString(),
                        rows.value(3).toInt(), Money::fromSql(rows.value(4)),
                        Money::fromSql(rows.value(5)), Money::fromSql(rows.value(6))});
}

Money SettlementWindowRules::total() const
{
    Money sum;
    for (const Line &line : m_lines)
        sum += line.amount;
    return sum;
}

Money SettlementWindowRules::totalDue() const
{
    Money sum;
    for (const Line &line : m_lines)
        sum += line.due();
    return sum;
}

bool SettlementWindowRules::New()
{
    if (m_composing || !CheckRight(m_session, *m_dm.Connection1(), m_messages, m_kind.newRight))
        return false;
    m_draft = Header();
    m_draft.number = NewReceiptNumber(*m_dm.Connection1(), m_session, m_kind.writer);
    m_draft.date = m_session.CurrentDate;
    m_draft.account = m_session.DefaultBankId;
    m_draft.author = m_session.OperatorName;
    m_draft.handler = m_session.CurrentOperatorId;
    m_draft.branch = m_session.CurrentBranchId;
    m_composing = true;
    m_lines.clear();
    m_prepayment = Money();
    deductPrepayment = false;
    m_days.reset();
    return true;
}

void SettlementWindowRules::Cancel()
{
    m_composing = false;
    Select(m_current);
}

QList<SettlementWindowRules::Party> SettlementWindowRules::Parties(int page, int pageSize) const
{
    const QString partyColumn =
        m_kind.customerSide ? QStringLiteral("单位编号") : QStringLiteral("单位编号1");
    SqlParams params{{"k", m_kind.itemClass}, {"l", pageSize}, {"o", page * pageSize}};
    if (m_scope != 0)
        params.insert(QStringLiteral("s"), m_scope);
    QSqlQuery rows = m_dm.Connection1()->exec(
        QStringLiteral("select m.编号,m.名称 from %1 m where exists (select 1 from 财_借贷表 n "
                       "where n.%2=m.编号 and n.类别=:k and n.结算=0%3) order by %4m.名称,m.编号 "
                       "limit :l offset :o")
            .arg(partyTable(), partyColumn,
                 m_scope != 0 ? QStringLiteral(" and n.shopid=:s") : QString(),
                 m_kind.customerSide ? QStringLiteral("m.公私 desc,") : QString()),
        params);
    QList<Party> parties;
    while (m_dm.Connection1()->next(rows))
        parties.append({rows.value(0).toInt(), rows.value(1).toString()});
    return parties;
}

bool SettlementWindowRules::ChooseParty(int party,
                                        const std::optional<std::pair<QDate, QDate>> &days)
{
    if (!m_composing)
        return false;
    Database &db = *m_dm.Connection1();
    m_draft.party = party;
    m_draft.partyName = partyName(party);
    m_days = days;
    if (m_kind.kind == SettlementKind::Receipt) {
        // The stored balance: the till's debits are in it, the sum of prepayment rows misses them.
        m_prepayment = Money::fromSql(db.scalar(
            QStringLiteral("select 预付款 from Zorvik_客户资料 where 编号=:p"), {{"p", party}}));
        m_draft.prepaid = !m_prepayment.isZero();
    }
    reloadComposition();
    if (m_lines.isEmpty()) {
        m_messages.ShowInfo(m_kind.noItems.contains(QStringLiteral("%1"))
                                ? m_kind.noItems.arg(m_session.CurrentBranchName)
                                : m_kind.noItems);
        return false;
    }
    m_draft.remark = m_draft.partyName + m_kind.remarkSuffix;
    return true;
}

// The party's open items in scope as they are now; amounts typed before stay where they are
// still due.
void SettlementWindowRules::reloadComposition()
{
    const QString partyColumn =
        m_kind.customerSide ? QStringLiteral("单位编号") : QStringLiteral("单位编号1");
    QString sql = QStringLiteral("select 单号,业务日期,备注,shopid,%1,结算金额 from 财_借贷表 "
                                 "where %2=:p and 类别=:k and 结算=0")
                      .arg(OpenItemTarget().amountExpression, partyColumn);
    SqlParams params{{"p", m_draft.party}, {"k", m_kind.itemClass}};
    if (m_scope != 0) {
        sql += QStringLiteral(" and shopid=:s");
        params.insert(QStringLiteral("s"), m_scope);
    }
    if (m_days) {
        sql += QStringLiteral(" and 业务日期>=:b and 业务日期<=:c");
        params.insert(QStringLiteral("b"), m_days->first);
        params.insert(QStringLiteral("c"), m_days->second);
    }
    QHash<QString, Money> typed;
    for (const Line &line : m_lines)
        typed.insert(line.document, line.amount);
    m_lines.clear();
    QSqlQuery rows = m_dm.Connection1()->exec(sql + QStringLiteral(" order by 单号"), params);
    while (m_dm.Connection1()->next(rows)) {
        Line line{rows.value(0).toString(),
                  rows.value(1).toDate(),
                  rows.value(2).toString(),
                  rows.value(3).toInt(),
                  Money::fromSql(rows.value(4)),
                  Money::fromSql(rows.value(5)),
                  Money()};
        const Money amount = typed.value(line.document);
        line.amount = amount <= line.due() ? amount : Money();
        m_lines.append(line);
    }
}

bool SettlementWindowRules::SetAmount(int line, const QString &text)
{
    if (!m_composing || line < 0 || line >= m_lines.size())
        return false;
    const std::optional<Money> amount = Money::parse(text.trimmed());
    if (!amount || *amount < Money() || *amount > m_lines[line].due()) {
        m_messages.ShowInfo(WrongAmountText);
        m_lines[line].amount = Money();
        return false;
    }
    m_lines[line].amount = *amount;
    return true;
}

bool SettlementWindowRules::AutoFill()
{
    if (!m_composing)
        return false;
    if (m_lines.isEmpty()) {
        m_messages.ShowInfo(QStringLiteral("没有数据可以进行操作,请先输入数据!"));
        return false;
    }
    for (Line &line : m_lines)
        line.amount = line.due();
    return true;
}

bool SettlementWindowRules::Confirm()
{
    if (!m_composing)
        return false;
    const Money amount = total();
    const std::pair<bool, QString> checks[] = {
        {m_draft.party == 0, m_kind.noParty},
        {m_draft.handler == 0, m_kind.noHandler},
        {m_draft.method == 0, m_kind.noMethod},
        {m_draft.account == 0, m_kind.noAccount},
        {amount.isZero(), m_kind.zeroAmount},
        {m_kind.kind == SettlementKind::Receipt && deductPrepayment && amount > m_prepayment,
         PrepaymentShortText},
        {m_lines.isEmpty(), m_kind.noLines},
    };
    for (const auto &[refused, text] : checks) {
        if (refused) {
            m_messages.ShowInfo(text);
            return false;
        }
    }
    if (m_messages.AskYesNoIsNo(m_kind.askNew.arg(m_draft.partyName)))
        return false;
    Database &db = *m_dm.Connection1();
    const FinanceCode &code = FinanceCodeOf(m_kind.writer);
    ReceiptDraft draft;
    draft.writer = m_kind.writer;
    draft.proposedNumber = m_draft.number;
    draft.date = m_draft.date;
    draft.party = m_draft.party;
    draft.partyName = m_draft.partyName;
    draft.method = m_draft.method;
    draft.account = m_draft.account;
    draft.remark = m_draft.remark;
    draft.handler = m_draft.handler;
    draft.prepaid = m_draft.prepaid;
    draft.deductPrepayment = m_kind.kind == SettlementKind::Receipt && deductPrepayment;
    for (const Line &line : m_lines)
        draft.lines.append({line.document, line.amount});
    draft.approvalDate = m_draft.date;
    draft.approvalText = m_draft.partyName + m_kind.approvalSuffix;
    draft.cashKindText =
        m_kind.methodNamed
            ? db.scalar(QStringLiteral("select 类别名字 from 公共数据表 where 类别=7 and "
                                       "排列编号=:m"),
                        {{"m", m_draft.method}})
                      .toString() +
                  code.kindText
            : code.kindText;
    draft.cashDate = m_session.CurrentDate;
    draft.logPrefix = m_kind.logNew;
    SavedReceipt saved;
    try {
        saved = WriteReceipt(db, m_session, draft);
    } catch (const SettlementRefused &refused) {
        m_messages.ShowInfo(QString::fromUtf8(refused.what()));
        // Another settlement came first: show what is due now, the composition kept.
        reloadComposition();
        return false;
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return false;
    }
    m_composing = false;
    if (saved.number != m_draft.number)
        m_messages.ShowInfo(QStringLiteral("单号%1已被其他单据使用，本单据已保存为%2。")
                                .arg(m_draft.number, saved.number));
    m_messages.ShowInfo(m_kind.saved.contains(QStringLiteral("%1"))
                            ? m_kind.saved.arg(m_draft.partyName)
                            : m_kind.saved);
    showSaved(saved);
    return true;
}

// The saved document joins the list as the latest, shown with its lines as written: both are in
// hand, nothing is read back.
void SettlementWindowRules::showSaved(const SavedReceipt &saved)
{
    Header header = m_draft;
    header.number = saved.number;
    header.amount = saved.amount;
    header.remark = header.remark.left(50);
    header.author = m_session.OperatorName.left(10);
    header.branch = m_session.CurrentBranchId;
    m_headers.append(header);
    while (m_headers.size() > LatestCount)
        m_headers.removeFirst();
    m_current = int(m_headers.size()) - 1;
    // Only lines with an amount were written; a party's other open items are left out.
    QHash<QString, Line> composed;
    for (const Line &line : std::as_const(m_lines))
        if (!line.amount.isZero())
            composed.insert(line.document, line);
    m_lines.clear();
    for (const SettleLine &written : saved.lines) {
        Line line = composed.value(written.document);
        line.full = written.full;
        line.settled = written.before;
        line.amount = written.amount;
        m_lines.append(line);
    }
}

bool SettlementWindowRules::Delete()
{
    const Header *header = shown();
    if (m_composing || !header)
        return false;
    const QString number = header->number;
    if (header->branch != m_session.CurrentBranchId) {
        m_messages.ShowInfo(QStringLiteral(
            "当前操作人员不能操作非所属机构业务单据，请联系所属业务机构操作人员修改！"));
        return false;
    }
    Database &db = *m_dm.Connection1();
    if (!CheckRight(m_session, db, m_messages, m_kind.deleteRight))
        return false;
    if (!db.scalar(QStringLiteral("select 1 from 财_审核 where 单号=:n and 审核=0"),
                   {{"n", number}})
             .isValid()) {
        MsgAudited(m_messages);
        return false;
    }
    if (CashFlowClosed(db, number)) {
        m_messages.ShowInfo(CashClosedText);
        return false;
    }
    if (m_messages.AskYesNoIsNo(m_kind.askDelete.contains(QStringLiteral("%1"))
                                    ? m_kind.askDelete.arg(number)
                                    : m_kind.askDelete))
        return false;
    try {
        DeleteReceipt(db, m_session, number, m_kind.logDelete);
    } catch (const SettlementRefused &refused) {
        m_messages.ShowInfo(QString::fromUtf8(refused.what()));
        return false;
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return false;
    }
    MsgDeleted(m_messages);
    m_headers.removeAt(m_current);
    Select(m_current);
    return true;
}

bool SettlementWindowRules::AuditStamp()
{
    const Header *header = shown();
    if (!header)
        return false;
    const DocumentGuards::Approval result = m_dm.Guards().AuditDocument(
        m_messages,
        [this](int right) { return CheckRight(m_session, *m_dm.Connection1(), m_messages, right); },
        header->number, m_composing ? QStringLiteral("确定") : QStringLiteral("新增"));
    return result == DocumentGuards::Approval::Approved ||
           result == DocumentGuards::Approval::Withdrawn;
}

bool SettlementWindowRules::Search(SearchField field, const QString &text)
{
    if (text.trimmed().isEmpty()) {
        m_messages.ShowInfo(QStringLiteral("没有查询数据，操作取消！"));
        return false;
    }
    if (m_composing) {
        MsgInProgress(m_messages);
        return false;
    }
    const QString typed = text.trimmed();
    const QString like =
        QStringLiteral(" %1 :t%2")
            .arg(m_dm.Connection1()->dialect().caseInsensitiveLike(typed), Dialect::likeEscape());
    SqlParams params{{"s", m_session.CurrentBranchId}, {"t", Dialect::likeContains(typed)}};
    QString condition;
    switch (field) {
    case SearchField::Number:
        // Tested in the index by kind and branch, which carries the number. A number's start
        // reads only its range in the index by kind, branch and number.
        condition = QStringLiteral(" and h.单号") + like;
        if (const auto range = NumberPrefixRange(FinanceCodeOf(m_kind.writer).prefix, typed)) {
            condition += QStringLiteral(" and h.单号>=:from and h.单号<:before");
            params.insert(QStringLiteral("from"), range->first);
            params.insert(QStringLiteral("before"), range->second);
        }
        break;
    case SearchField::DocumentNumber:
        condition = QStringLiteral(" and h.单号 in (select 单号 from 财_结算明细 where 单据号") +
                    like + u')';
        break;
    case SearchField::PartyName:
        // The named parties' documents of the kind in the branch come from the index by party,
        // which carries the branch: SQLite would otherwise walk all of the branch's documents in
        // entry order.
        condition = QStringLiteral(" and h.流水号 in (select 流水号 from 财_结账主表 where 单位 in "
                                   "(%1) and 收付=:k and shopid=:s)")
                        .arg(m_dm.PartiesNamedSelect(m_kind.customerSide, typed, params));
        break;
    }
    load(QStringLiteral(" and h.shopid=:s") + condition, params);
    return true;
}
