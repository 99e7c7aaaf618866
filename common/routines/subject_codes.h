#pragma once

#include "core/data/database.h"

#include <QString>

// Codes of the chart of accounts (财_会计科目): a child's code is its parent's code followed by
// two digits, 01 to 99, at most three levels below a top item (502 → 50201 → 5020101 →
// 502010101). Every window that adds or deletes accounting items (the chart of accounts, the
// income and expense items) goes through these routines.

// A new item's code, or why there is none.
struct SubjectCode {
    qint64 code = 0;
    QString refusal; // empty when `code` may be used
};

// 新增同级科目: the next code under `parent`, the current item's parent.
// A top item (parent -1) has no siblings to add.
SubjectCode NewSiblingSubjectCode(Database &db, qint64 parent);
// 新增同级科目 of a top item: the next top code of the class (1 资产类 … 9 业务项目), the class
// digit followed by two digits (113 gives 114; a class without items starts at 301).
SubjectCode NewTopSubjectCode(Database &db, int subjectClass);
// Whether `code` is one a child of `parent` may carry (for parent -1, a top item of the class):
// the parent's code followed by two digits, 01 to 99.
bool IsSubjectCodeUnder(qint64 code, qint64 parent, int subjectClass);
// 新增下级科目 under `current` (whose own parent is `currentParent`): its code + "01"
// for the first child, else the largest child's code + 1.
SubjectCode NewChildSubjectCode(Database &db, qint64 current, qint64 currentParent);

// Why the item may not be deleted (a system item, one that money movements or income and
// expense lines name, one with children), or empty. System items are 502, 508 and every item
// with 删除 0, answered by MsgSystemData's text.
QString SubjectDeletionRefusal(Database &db, qint64 code);
