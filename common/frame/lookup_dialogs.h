#pragma once

#include "common/frame/branch_picker.h"
#include "common/frame/finder.h"

#include <QDialog>

#include <functional>
#include <optional>

class DataGrid;
class DataModule;
class DatasetModel;
class Messages;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
struct Session;

// The shared finder's window TGFoundfrm (caption "查询"), made once and reused: it shows what
// the Finder holds and hands its pick back to the caller that opened it.
class FinderDialog : public QDialog {
    Q_OBJECT
public:
    FinderDialog(Finder &finder, QWidget *parent = nullptr);

    // Shows the finder modally for a caller; the pick, when the operator made one.
    std::optional<FinderPick> Show(int caller);
    // What "新增" asked to open after the finder closed.
    FinderAdd addChosen() const { return m_add; }
    // Runs a main-window command by name (WindowContext::commands): "新增" then opens what it
    // chose through it, with its rights and one window per class.
    void setCommandRunner(std::function<void(const QString &)> run)
    {
        m_runCommand = std::move(run);
    }

    // Prepares a use (Show does this before it shows the window).
    void begin(int caller);
    std::optional<FinderPick> picked() const { return m_pick; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showResults();
    void take(std::optional<FinderPick> pick);

    Finder &m_finder;
    QLineEdit *E_found = nullptr;
    QToolButton *di2 = nullptr, *b1 = nullptr, *BtnOK = nullptr, *BtnPost = nullptr;
    QCheckBox *C_all = nullptr;
    DataGrid *G_found = nullptr;
    DatasetModel *m_model = nullptr;
    std::optional<FinderPick> m_pick;
    FinderAdd m_add = FinderAdd::Nothing;
    std::function<void(const QString &)> m_runCommand;
};

// The branch and warehouse picker's window TSGsellfrm (caption "机构和仓库选择"). In modes 1
// and 2 a confirmed choice is written into `scopeLabel`; "取消筛选" writes nothing.
class BranchPickerDialog : public QDialog {
    Q_OBJECT
public:
    BranchPickerDialog(Session &session, DataModule &dm, Messages &messages, int mode,
                       QLabel *scopeLabel = nullptr, QWidget *parent = nullptr);
    ~BranchPickerDialog() override;
    // The confirmed branch; none after "取消筛选".
    std::optional<PickedBranch> picked() const;

    const BranchPicker &picker() const { return *m_picker; }

private:
    std::unique_ptr<BranchPicker> m_picker;
    QLabel *m_scopeLabel;
    QComboBox *branches = nullptr;
    QComboBox *warehouses = nullptr;
};

// OpenBranchPicker: shows the picker modally in `mode`; the callers ignore its result.
int OpenBranchPicker(Session &session, DataModule &dm, Messages &messages, int mode,
                     QLabel *scopeLabel = nullptr, QWidget *parent = nullptr);
// The same for a window that keeps its own scope: the branch confirmed, none when cancelled.
std::optional<PickedBranch> PickBranch(Session &session, DataModule &dm, Messages &messages,
                                       int mode, QWidget *parent = nullptr);
