#pragma once

#include "common/frame/record_rules.h"

// What the search bar of the returns for repair asks: the status radio buttons and the field of
// the pick list.
enum class RepairStatus { All, Open, Completed };
enum class RepairField { Customer, Goods, Fault };

// The returns list's statements: the branch's open jobs at opening; a search by the field's
// bound, escaped text and the status. "所有记录" and "完成记录" with an empty text give the
// newest 1000; every other search lists every match, newest first, page by page.
RecordQuery RepairOpeningQuery(const QString &branchFilter);
RecordQuery RepairSearchQuery(const Dialect &dialect, RepairStatus status, RepairField field,
                              const QString &text, const QString &branchFilter);
// The text the search box shows at start; searching it asks for a text instead.
inline const QString RepairSearchHint = QStringLiteral("请输入查询内容");

// The save checks of a return for repair, in the order the operator meets them.
QList<RecordCheck> RepairChecks();
// 完成 as a save writes it: 1 exactly when the job was sent, came back and was collected.
int RepairCompleted(const Dataset &row);

// The rules of the returns-for-repair window (number "1…"): a job is complete once sent, back
// and collected, and a completed job is never deleted.
class RepairRules : public RecordRules {
public:
    RepairRules(Session &session, DataModule &dm, Messages &messages);

    // The carrier list narrowed to the branch's "货运物流" contacts while it is open.
    void NarrowCarriers(bool open);
    // The operator's name and the receiver's beside the common variables of the receipt.
    QList<QPair<QString, QVariant>> receiptVariables() const;

protected:
    RecordQuery openingQuery() const override;
    void fillNew(Dataset &row) override;
    void beforeWrite(Dataset &row) override;
    std::optional<QString> deleteRefusal() const override;
    QList<QPair<QString, QVariant>> printVariables(int) override { return receiptVariables(); }
};
