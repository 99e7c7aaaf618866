/*
 * Carries a register through its work: opening or searching the list, adding or changing a row,
 * checking, saving, deleting and printing it. What differs between registers comes from a
 * RegisterKind and from virtual hooks called at fixed points. m_state guards the order of calls:
 * Search, New, Modify, Delete and Print refuse while a row is edited, Save and Cancel do nothing
 * otherwise. The session's FormMode goes with it, 0 while editing and 1 afterwards. ListRules
 * offers similar steps for simpler lists, without a state of its own.
 */
#include "masterdata/organisation/register_rules.h"

#include "common/login/rights.h"
#include "common/routines/data_module.h"
#include "common/routines/numbering.h"
#include "common/routines/standard_messages.h"
#include "common/ui/stored_pictures.h"
#include "core/data/dialect.h"
#include "core/data/sql_name.h"
#include "core/data/transaction.h"
#include "core/text/pinyin.h"

#include <QSet>

// Climbs from the proposed parent towards the root and reports whether it meets self. It ends at a
// negative number, at a missing row or parent, or at a number already seen, so a loop in the
// stored rows cannot keep it running. With self 5 and parent 8, where 8 lies under 5, it looks at
// 8, then at 5, and returns true.
bool IsUnderItself(Database &db, const QString &table, const QString &key,
                   const QString &parentColumn, qint64 self, qint64 parent)
{
    const QString sql = QStringLiteral("select %1 from %2 where %3=:at")
                            .arg(SqlName(parentColumn), SqlName(table), SqlName(key));
    QSet<qint64> seen;
    for (qint64 at = parent; at >= 0 && !seen.contains(at);) {
        if (at == self)
            return true;
        seen.insert(at);
        const QVariant above = db.scalar(sql, {{QStringLiteral("at"), at}});
        if (!above.isValid() || above.isNull())
            break;
        at = above.toLongLong();
    }
    return false;
}

// The name is percent-encoded before it goes in, so that "A&B" becomes A%26B and the & does not
// split the query. An address that strict parsing rejects, or one with another scheme, gives an
// empty QUrl, which the caller has to test for.
QUrl PartnerWebSearchUrl(const QString &site, const QString &name)
{
    QString address = site;
    address.replace(QStringLiteral("{}"),
                    QString::fromLatin1(QUrl::toPercentEncoding(name.trimmed())));
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == QStringLiteral("http") ||
                             url.scheme() == QStringLiteral("https"))
               ? url
               : QUrl();
}

RegisterRules::RegisterRules(Session &session, DataModule &dm, Messages &messages,
                             RegisterKind kind)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_kind(std::move(kind))
    , m_list(dm.Connection1())
    , m_branches(dm.Connection1())
{
    m_list.setUpdateTable(m_kind.table, {m_kind.key});
    // Both handlers hold this, so the object must stay where it is. fillDefaults runs when a row
    // is appended, by which time the derived class is complete and its override is reached.
    m_list.setOnNewRecord([this](Dataset &row) { fillDefaults(row); });
    QObject::connect(&m_list, &Dataset::fieldChanged,
                     [this](const QString &field) { fieldChanged(field); });
}

// Values set by fillDefaults derive nothing here, because New changes the state only after the
// append.
void RegisterRules::fieldChanged(const QString &field)
{
    if (!isEditing())
        return;
    if (field == QStringLiteral("名称") && m_kind.pinyinInitials) {
        const QString initials = pinyinInitials(m_list.asString(field));
        if (m_list.asString(QStringLiteral("拼音助记")) != initials)
            m_list.setValue(QStringLiteral("拼音助记"), initials);
    } else if (field == QStringLiteral("地区")) {
        // The region is only a proposal for the address; text already there is not overwritten.
        if (m_list.asString(QStringLiteral("地址")).isEmpty())
            m_list.setValue(QStringLiteral("地址"), m_list.asString(field));
    }
}

// A register may lack 停用, so that field is tested for; shopid is not, so the list must have it.
void RegisterRules::fillDefaults(Dataset &row)
{
    if (row.hasField(QStringLiteral("停用")))
        row.setValue(QStringLiteral("停用"), 0);
    row.setValue(QStringLiteral("shopid"), m_session.CurrentBranchId);
}

void RegisterRules::startModify(Dataset &) {}

// Called before the required fields are tested. An override that returns false stops the save and
// can name the field for the focus.
bool RegisterRules::checkFirst(Dataset &, QString &)
{
    return true;
}

// Called after the required fields, so an override can count on them being filled.
bool RegisterRules::checkRow(Dataset &, QString &)
{
    return true;
}

// An override must bear being called more than once for one save, since a numbered save can start
// again.
void RegisterRules::numberRow(Dataset &) {}

void RegisterRules::keepWithRow(Dataset &) {}

bool RegisterRules::mayModify(Dataset &)
{
    return true;
}

bool RegisterRules::mayDelete(Dataset &)
{
    return true;
}

// Without a select of its own, a register opens with the 100 highest keys that are not disabled.
// Both filters are joined on as they stand, so each must be empty or bring its own "and" and
// spacing.
void RegisterRules::Open()
{
    m_dm.RunSql(m_list, !m_kind.openingSql.isEmpty()
                            ? m_kind.openingSql
                            : QStringLiteral("select * from %1 where 停用=0 %2%3 order by %4 desc "
                                             "limit 100")
                                  .arg(SqlName(m_kind.table), m_kind.shareFilter,
                                       m_kind.openingFilter, SqlName(m_kind.key)));
}

// The search kind must be a valid position in m_kind.searches. Filters are appended with "and",
// which needs a where clause in the select already. True means the search was run, not that it
// found anything.
bool RegisterRules::Search(int searchKind, const QString &text, bool includeDisabled)
{
    if (isEditing()) {
        MsgUnsaved(m_messages);
        return false;
    }
    const RegisterSearch &search = m_kind.searches.at(searchKind);
    RegisterTextSearch textSearch;
    textSearch.from = m_kind.searchFrom.isEmpty()
                          ? QStringLiteral("select * from ") + SqlName(m_kind.table)
                          : m_kind.searchFrom;
    textSearch.key = m_kind.key;
    textSearch.textColumns = search.textColumns;
    textSearch.numberColumns = search.numberColumns;
    textSearch.searchIndex = m_kind.searchIndex;
    textSearch.shortGrams = m_kind.shortGrams;
    textSearch.kind = searchKind;
    textSearch.order = m_kind.searchOrder;
    RegisterTextSelect select = m_dm.TextSearchSelect(textSearch, text);
    if (search.shared)
        select.sql += m_kind.shareFilter;
    if (!includeDisabled)
        select.sql += QStringLiteral(" and ") + m_kind.enabledCondition;
    // With keys the list is read in pages and in the register's common order; without them it is
    // read in one go, in the order of the chosen search.
    if (!select.keys.isEmpty()) {
        m_dm.OpenPagedList(m_list, select.sql, select.params, select.keys, m_kind.searchOrder);
        return true;
    }
    if (!search.orderBy.isEmpty())
        select.sql += QStringLiteral(" order by ") + search.orderBy;
    m_dm.RunSql(m_list, select.sql, select.params);
    return true;
}

// The append needs an open list. The state is set after it, so a failing append leaves the
// register in Browse.
bool RegisterRules::New()
{
    if (isEditing())
        return false;
    if (!m_list.isOpen())
        Open();
    m_list.append();
    m_state = State::New;
    m_session.FormMode = 0;
    return true;
}

// The common gate of Modify and Delete. In a register with system rows, 删除 0 marks a row that may
// be neither changed nor deleted.
bool RegisterRules::mayChangeCurrent()
{
    if (isEditing() || IsEmptyData(m_messages, m_list))
        return false;
    if (m_kind.systemRows && m_list.asInt(QStringLiteral("删除")) == 0) {
        MsgSystemData(m_messages);
        return false;
    }
    return true;
}

// startModify comes before edit, so an override still finds the row outside edit mode.
bool RegisterRules::Modify()
{
    if (!mayChangeCurrent() || !mayModify(m_list))
        return false;
    startModify(m_list);
    m_list.edit();
    m_state = State::Modify;
    m_session.FormMode = 0;
    return true;
}

// Each check can stop the save with nothing written and the row still in editing, so the operator
// can correct it and save again. The state goes back to Browse only once the save has returned.
bool RegisterRules::Save(QString &focus)
{
    if (!isEditing() || !checkFirst(m_list, focus))
        return false;
    for (const RequiredField &required : m_kind.required) {
        // Blanks alone count as empty.
        if (m_list.asString(required.field).trimmed().isEmpty()) {
            m_messages.Inform(required.message, m_kind.requiredCaption);
            focus = required.field;
            return false;
        }
    }
    // Questions come before the transaction: no lock waits for the operator's answer. The
    // unique keys refuse what another machine saved meanwhile.
    if (!checkRow(m_list, focus))
        return false;
    Database &db = *m_dm.Connection1();
    // Started again when another machine took the number meanwhile: numberRow takes the next.
    RunNumberedSave(db, [&] {
        // The number must be final before the post, and keepWithRow follows it to work with the
        // posted row. As the block may run again, nothing in it should ask the operator.
        numberRow(m_list);
        const QString &log = m_state == State::New ? m_kind.logNew : m_kind.logModify;
        if (!log.isEmpty())
            LogOperation(db, m_session, log);
        m_list.post();
        keepWithRow(m_list);
    });
    // Read after the save, because numberRow may have changed the number, and before the list is
    // closed, because the current row is lost then.
    const QVariant key = m_list.value(m_kind.key);
    const bool added = m_state == State::New;
    m_state = State::Browse;
    m_session.FormMode = 1;
    // A new row is read back so that it stands where the list's own order puts it; locate then
    // makes it the current row again.
    if (added) {
        m_list.close();
        m_list.open();
        m_list.locate(m_kind.key, key);
    }
    reopenLookups();
    if (!m_kind.savedText.isEmpty())
        m_messages.ShowInfo(m_kind.savedText);
    return true;
}

void RegisterRules::Cancel()
{
    if (!isEditing())
        return;
    m_list.cancel();
    m_state = State::Browse;
    m_session.FormMode = 1;
}

// Usage is checked before the question, so the operator is not asked about a row that has to stay.
bool RegisterRules::Delete()
{
    if (!mayChangeCurrent() || !mayDelete(m_list))
        return false;
    Database &db = *m_dm.Connection1();
    const QVariant key = m_list.value(m_kind.key);
    if (const UsageProbe *use = FindUsage(db, m_kind.usage, key)) {
        if (use->refusal)
            m_messages.ShowInfo(QString::fromUtf8(use->refusal));
        else
            MsgRecordUsed(m_messages);
        return false;
    }
    const bool confirmed = m_kind.deleteQuestion.isEmpty()
                               ? ConfirmDeleteRecord(m_messages)
                               : m_messages.Ask(m_kind.deleteQuestion, QStringLiteral("询问!")) ==
                                     Messages::Answer::Yes;
    if (!confirmed)
        return false;
    {
        // The log entry, the picture and the row go in one transaction. The inner block ends it
        // before the message below, so no lock waits for the operator.
        Transaction transaction(db);
        if (!m_kind.logDelete.isEmpty())
            LogOperation(db, m_session, m_kind.logDelete);
        if (!m_kind.pictureKind.isEmpty())
            m_dm.DeletePicture(m_kind.pictureKind, key.toString());
        m_list.remove();
        transaction.commit();
    }
    if (m_kind.deletedText.isEmpty())
        MsgDeleted(m_messages);
    else
        m_messages.ShowInfo(m_kind.deletedText);
    reopenLookups();
    return true;
}

// An empty text means that nothing stands against closing.
QString RegisterRules::closingRefusal() const
{
    return isEditing() ? QStringLiteral("业务正在进行,请先保存或取消-%1!").arg(m_kind.busyName)
                       : QString();
}

QStringList RegisterRules::Regions()
{
    return FillCombo(
        m_dm,
        QStringLiteral("select distinct 地区 from %1 order by 地区").arg(SqlName(m_kind.table)),
        QStringLiteral("地区"));
}

// Read once and then kept, so a later change of AllBranchesFlag is not seen. The parameter is
// passed only when the select contains :own.
Dataset &RegisterRules::branches()
{
    if (!m_branches.isOpen())
        m_dm.RunSql(m_branches,
                    QStringLiteral("select autoid,shop from 企业体系%1 order by autoid")
                        .arg(m_session.AllBranchesFlag == 1 ? QString()
                                                            : QStringLiteral(" where autoid=:own")),
                    m_session.AllBranchesFlag == 1
                        ? SqlParams{}
                        : SqlParams{{QStringLiteral("own"), m_session.CurrentBranchId}});
    return m_branches;
}

// Refused while editing, because a picture is stored under the row's number and a new row's number
// can still change. The owner is set only when the result is true.
bool RegisterRules::pictureOwner(int &owner)
{
    if (m_kind.pictureKind.isEmpty() || isEditing() || !m_list.isOpen() || m_list.isEmpty())
        return false;
    owner = m_list.asInt(m_kind.key);
    return true;
}

QByteArray RegisterRules::Picture()
{
    int owner = 0;
    return pictureOwner(owner) ? StoredPicture(*m_dm.Connection1(), m_kind.pictureKind, owner)
                               : QByteArray();
}

// False covers both a No from the operator and a failed store; only the failure shows a message.
bool RegisterRules::StorePicture(const QByteArray &data)
{
    int owner = 0;
    if (!pictureOwner(owner))
        return false;
    const QString question =
        Picture().isEmpty() ? QStringLiteral("是否新增图片？") : QStringLiteral("是否修改图片？");
    if (m_messages.AskYesNoIsNo(question))
        return false;
    // The :: is needed, as the plain name would mean this method.
    if (::StorePicture(*m_dm.Connection1(), m_kind.pictureKind, owner, data))
        return true;
    m_messages.ShowInfo(QStringLiteral("图片没有正确保存，请重新操作。"));
    return false;
}

// The tests run from left to right, so the question comes only when there is a picture to delete.
bool RegisterRules::DeletePicture()
{
    int owner = 0;
    if (!pictureOwner(owner) || Picture().isEmpty() ||
        m_messages.Ask(QStringLiteral("是否删除图片!"), QStringLiteral("询问!")) !=
            Messages::Answer::Yes)
        return false;
    Database &db = *m_dm.Connection1();
    Transaction transaction(db);
    m_dm.DeletePicture(m_kind.pictureKind, QString::number(owner));
    transaction.commit();
    return true;
}

QList<QPair<QString, QVariant>> RegisterRules::printVariables()
{
    return {};
}

// No job means that printing was refused. A job without a template name is returned early, without
// data or variables, and is left to the caller.
std::optional<PrintJob> RegisterRules::Print(int index)
{
    const RegisterPrint &print = m_kind.prints.at(index);
    if (print.right != 0 && !CheckRight(m_session, *m_dm.Connection1(), m_messages, print.right))
        return std::nullopt;
    if (isEditing()) {
        MsgInProgress(m_messages);
        return std::nullopt;
    }
    if (IsEmptyData(m_messages, m_list))
        return std::nullopt;
    PrintJob job;
    job.templateName = print.templateName;
    if (print.templateName.isEmpty())
        return job;
    job.data.append({print.dataName, DatasetSource(&m_list)});
    job.variables = printVariables();
    // Both are prepended, so the title comes first, then the operator, then the register's own
    // variables.
    job.variables.prepend({QStringLiteral("制单人员"), m_session.OperatorName});
    job.variables.prepend({print.titleVariable, m_session.CompanyName + print.title});
    return job;
}

// The lookups are pointers to members of DataModule, so a RegisterKind can name them without
// having a DataModule at hand.
void RegisterRules::reopenLookups()
{
    for (Dataset DataModule::*lookup : m_kind.lookups) {
        Dataset &dataset = m_dm.*lookup;
        dataset.close();
        dataset.open();
    }
}

// The list may be a member of the derived class and is then not yet constructed, so this
// constructor may bind the reference but not use it.
ListRules::ListRules(Session &session, DataModule &dm, Messages &messages, Dataset &list)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_list(list)
{
}

bool ListRules::Modify()
{
    if (IsEmptyData(m_messages, m_list))
        return false;
    m_list.edit();
    m_session.FormMode = 0;
    return true;
}

void ListRules::Cancel()
{
    m_list.cancel();
    m_session.FormMode = 1;
}

void ListRules::append()
{
    m_list.append();
    m_session.FormMode = 0;
}

// Nothing is checked here, so the caller has to do that first. An empty text leaves out the log
// entry. FormMode returns to 1 only after the commit; if the post throws, it stays 0.
void ListRules::post(const QString &log)
{
    Database &db = *m_dm.Connection1();
    Transaction transaction(db);
    if (!log.isEmpty())
        LogOperation(db, m_session, log);
    m_list.post();
    transaction.commit();
    m_session.FormMode = 1;
}
