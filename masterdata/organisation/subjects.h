#pragma once

#include "common/routines/subject_codes.h"
#include "masterdata/organisation/register_rules.h"

// A page of the chart of accounts: the items of one class (对应类别).
struct SubjectClass {
    int code;
    QString caption;
};

// 资产类 1 … 其它类 6 and 业务项目 9, in page order.
const QList<SubjectClass> &SubjectClasses();

// One page of "会计科目管理" (TMSubjectfrm) and its code editor (TGSubchangefrm): new sibling,
// new child and modify of the items of one class. Codes come from common/routines/subject_codes; an
// item never goes under itself or one of its descendants. The business items (class 9) are
// read-only here: the finance documents take their codes.
class SubjectRules : public RegisterRules {
public:
    enum class Editing { None, Sibling, Child, Modify };

    SubjectRules(Session &session, DataModule &dm, Messages &messages, int subjectClass);

    int subjectClass() const { return m_class; }
    bool isReadOnly() const { return m_class == 9; }
    Editing editing() const { return isEditing() ? m_editing : Editing::None; }
    // The editor's mode: 1–6 new sibling, 11–16 new child, 21–26 modify (the class is the last
    // digit), 0 when not editing.
    int EditorMode() const;

    // 新增同级科目 / 新增下级科目 of the current item (on an empty page: the first top item).
    bool NewSibling();
    bool NewChild();
    bool Modify();
    // True when saved; a proposed code another machine took meanwhile becomes the next free one
    // (the operator is told).
    bool Save(QString &focus);
    // The items an item of this class may be put under.
    Dataset &parents();

protected:
    void fillDefaults(Dataset &row) override;
    void startModify(Dataset &row) override;
    bool checkFirst(Dataset &row, QString &focus) override;
    bool checkRow(Dataset &row, QString &focus) override;
    void numberRow(Dataset &row) override;
    bool mayModify(Dataset &row) override;
    bool mayDelete(Dataset &row) override;

private:
    // Starts a new item under `parent` with the code the routines propose.
    bool startNew(Editing editing, qint64 parent, qint64 parentOfCurrent);
    SubjectCode proposedCode(Database &db) const;
    bool refuse(const QString &text, const QString &field, QString &focus);

    int m_class;
    Editing m_editing = Editing::None;
    qint64 m_parent = -1;          // of the new item
    qint64 m_parentOfCurrent = -1; // of the item a child is added to
    qint64 m_proposed = 0;
    QString m_side; // 余额方向 of the item the new one was added beside or below
    QString m_nameWhenOpened;
    qint64 m_renumbered = 0; // the code saved instead of the proposed one
    Dataset m_parents;
};
