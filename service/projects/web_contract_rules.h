#pragma once

#include "common/frame/record_rules.h"

#include <QDate>
#include <QUrl>

// The status radio buttons and the text kinds of the web contracts' search.
enum class ContractStatus { Completed, Open, Cancelled, All };
enum class ContractText { CustomerOrContact, ProjectOrProgress };
// The quick queries: every open contract, those whose reminder day has come, the expired ones.
enum class ContractQuickQuery { Open, Reminder, Expired };

// The contracts' statements, all of the branch: the opening list by expiry; a search by the
// bound, escaped text and the status, the latest expiry first; the quick queries with today
// bound.
RecordQuery ContractOpeningQuery(const QString &branchFilter);
RecordQuery ContractSearchQuery(const Dialect &dialect, ContractStatus status, ContractText kind,
                                const QString &text, const QString &branchFilter);
RecordQuery ContractQuickQueryOf(ContractQuickQuery query, const QDate &today,
                                 const QString &branchFilter);
// What 项目类型 offers.
QStringList ContractProjectTypes();
// The save checks of a contract, in order.
QList<RecordCheck> ContractChecks();
// The address the 管理平台 and 域名 buttons open: only http and https addresses; a domain
// without a scheme is taken as http. Empty for anything else.
QUrl ContractWebAddress(const QString &text, bool domain);

// The rules of the software and website contracts (number "8…"): a closed contract is never
// deleted, the window closes in every state dropping an unsaved entry, and quick queries are
// refused while editing as the search is.
class ContractRules : public RecordRules {
public:
    ContractRules(Session &session, DataModule &dm, Messages &messages, QString platformAddress);

    bool QuickQuery(ContractQuickQuery query);
    // The customer suggestions for the typed name while editing (closed otherwise).
    Dataset &suggestions() { return m_suggestions; }
    void Suggest(const QString &text);
    // Copies the current suggestion into the contract; false on an empty list.
    bool TakeSuggestion();

protected:
    RecordQuery openingQuery() const override;
    void fillNew(Dataset &row) override;
    QString saveQuestion(bool isNew) const override;
    std::optional<QString> deleteRefusal() const override;

private:
    QString m_platformAddress;
    Dataset m_suggestions;
};
