#include "payroll/entry/entry_saver.h"

#include "common/login/rights.h"
#include "common/routines/numbering.h"
#include "core/data/column_rule.h"

EntrySaver::EntrySaver(const Session &session, Database &db, Messages &messages)
    : m_session(session)
    , m_db(db)
    , m_messages(messages)
{
}

int EntrySaver::ProposeNumber(EntryPage page)
{
    const EntryPageRule &rule = PageRule(page);
    return NextIntId(m_db, rule.table, rule.numberColumn);
}

bool EntrySaver::Save(EntryPage page, EntryDraft &draft, QString &focus)
{
    if (!CheckRight(m_session, m_db, m_messages, EntryRight))
        return false;
    const EntryPageRule &rule = PageRule(page);
    for (const EntryCheck &check : rule.checks) {
        if (check.fails(draft)) {
            m_messages.ShowInfo(check.message);
            focus = check.focus;
            return false;
        }
    }
    // The entry's amount (quantity × price, as the amount views compute it) must be one the
    // wage sheet can add up and keep.
    if (!LineAmount(draft.quantity, draft.price)) {
        m_messages.ShowInfo(AmountOutOfRangeText());
        focus = rule.checks.last().focus; // the price box
        return false;
    }
    int number = 0;
    try {
        // Started again when another clerk took the number meanwhile (the number is UNIQUE).
        RunNumberedSave(m_db, [&] {
            // The item or operation the entry is priced from stays while the entry is saved: a
            // delete of it waits for this save and then finds the entry, or wins and is seen.
            if (!rule.catalogueTable.isEmpty()) {
                const QVariant found =
                    m_db.scalar(QStringLiteral("select 编号 from %1 where 编号=:key%2")
                                    .arg(rule.catalogueTable, m_db.dialect().forUpdate()),
                                {{"key", rule.catalogueKey(draft)}});
                if (!found.isValid())
                    throw DbError(QStringLiteral("所选项目已被删除,请重新选择!"));
            }
            number = NextIntId(m_db, rule.table, rule.numberColumn);
            SqlParams params = rule.params(draft, m_session);
            params.insert(QStringLiteral("number"), number);
            params.insert(QStringLiteral("name"), draft.employeeName);
            m_db.exec(rule.insertSql, params);
            LogOperation(m_db, m_session, rule.logText + draft.employeeName);
        });
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return false;
    }
    const QString name = draft.employeeName;
    draft.number = number;
    m_messages.ShowInfo(rule.logText + name + QStringLiteral("成功！"));
    rule.clearAfterSave(draft);
    focus = rule.focusAfterSave;
    return true;
}
