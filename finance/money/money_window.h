#pragma once

#include "common/ui/window_registry.h"
#include "finance/money/money_window_rules.h"

#include <QStringList>
#include <QWidget>

#include <memory>

class DatasetModel;
class OpenableWindow;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QGridLayout;
class QLayout;
class QLineEdit;
class QHBoxLayout;
class QPushButton;
class QTableView;
class QToolButton;
class QTabWidget;

// The thin widget of every money document window: the tool bar (前单, 后单, 新增/确定,
// 修改/取消, 删除, 打印 with its 设计 box, 退出), the form the window fills, the list below and
// the close refused while editing. A window shows its rules' row or draft and takes the draft
// back; the rules do the rest.
class MoneyWindow : public QWidget {
    Q_OBJECT
public:
    MoneyWindow(const WindowContext &context, std::unique_ptr<MoneyWindowRules> rules,
                const QString &title, const QString &business, const QStringList &listColumns);
    ~MoneyWindow() override;

    // Closing is refused (told) while the document is being edited.
    bool refusesToClose() const;
    // The size a window of its own opens in; in the work area the window widens to show its
    // list's columns whole.
    QSize sizeHint() const override { return {900, 600}; }

protected:
    MoneyWindowRules &rules() const { return *m_rules; }
    const WindowContext &context() const { return m_context; }
    QFormLayout *form() const { return m_form; }
    // The next field of the form's three-column grid, with its caption, in reading order.
    void addField(const QString &caption, QWidget *field);
    void addField(const QString &caption, QLayout *field);
    QHBoxLayout *tools() const { return m_tools; }
    QTableView *grid() const { return m_grid; }
    QPushButton *toolButton(const QString &caption, const char *name);
    QCheckBox *designBox() const { return m_design; }
    // The value the shared finder hands back for `caller` under `name` (its first value when
    // `name` is empty); null when nothing was picked.
    QVariant pick(int caller, const QString &name = {});
    // Enter in the last field confirms while editing; Enter in `from` moves on to it.
    void confirmOnEnter(QLineEdit *from, QLineEdit *last);
    // Shows the list again, the row shown kept.
    void reopen();
    // A further page beside the document's own (whose tab is `ownTitle`).
    void addPage(QWidget *page, const QString &title, const QString &ownTitle);

    // The shown list row in the form (the list is not empty).
    virtual void showRow() = 0;
    virtual void clearForm() = 0;
    // The draft in the form, and the form back into the draft.
    virtual void showDraft() = 0;
    virtual void takeDraft() = 0;
    // The form's fields open to input while editing.
    virtual void setFieldsEditable(bool editable) = 0;
    virtual QWidget *firstField() const = 0;

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Shown as a window of its own, the window closes on Escape as a dialog does.
    void showCurrent();
    void setEditing(bool editing);

private:
    void confirmOrNew();
    void modifyOrCancel();

    WindowContext m_context;
    std::unique_ptr<MoneyWindowRules> m_rules;
    QString m_business;
    OpenableWindow *m_openable;
    DatasetModel *m_model;
    QHBoxLayout *m_tools;
    QFormLayout *m_form;
    QTableView *m_grid;
    QGridLayout *m_fields = nullptr;
    int m_fieldCount = 0;
    QTabWidget *m_pages;
    QCheckBox *m_design;
    QPushButton *m_prior, *m_next, *m_new, *m_modify, *m_delete, *m_print, *m_quit;
    bool m_shown = false;
};

// The fields of the money windows, named by their object names.
QLineEdit *TextField(const char *name, bool readOnly = false);
QDateEdit *DateField(const char *name);
// A date field's date, empty for none.
void ShowDate(QDateEdit *box, const QDate &date);
QDate DateIn(const QDateEdit *box);
QComboBox *ChoiceField(const char *name);
// The amount typed, zero when it is no amount.
Money EnteredMoney(const QLineEdit *box);
// A read-only name with the "…" button beside it that opens the finder.
struct PickedName {
    QLineEdit *name;
    QToolButton *button;
    QHBoxLayout *row;
};
PickedName PickedNameField(const char *name, const char *button);
// Text boxes turn read-only, other fields disabled.
void SetEditable(std::initializer_list<QWidget *> fields, bool editable);
// Choice boxes: items carry their number as data.
void ChooseIn(QComboBox *box, int id);
int ChosenIn(const QComboBox *box);
// Fills `box` with the rows (number, name) of the statement.
void FillChoices(QComboBox *box, Database &db, const QString &sql, const SqlParams &params = {});
// Employees in service, and the accounts of the branch (every branch's with 0).
void FillEmployees(QComboBox *box, Database &db);
void FillAccounts(QComboBox *box, Database &db, int branch);
