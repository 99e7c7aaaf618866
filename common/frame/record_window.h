#pragma once

#include "common/frame/record_rules.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class ControlBinder;
class DataGrid;
class DatasetModel;
class QCheckBox;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;
class QToolBar;
class QToolButton;

// The thin window of a record window: the toolbar b1 退出, b2 新增/确定, b3 修改/取消, b4 删除,
// b5 打印 (the kind's prints) with the design switch where the window has one, a search row the
// window fills, the list and the detail panel of bound boxes. The rules do the work; this window
// shows their state: while editing the list, 删除, 打印 and the search controls are disabled and
// the boxes and clear buttons act.
class RecordWindow : public QWidget {
    Q_OBJECT
public:
    RecordWindow(Session &session, Messages &messages, Report &report,
                 std::unique_ptr<RecordRules> rules, const QString &caption,
                 bool designSwitch = true, QWidget *parent = nullptr);

    QSize sizeHint() const override;

    QToolButton *b1, *b2, *b3, *b4, *b5;
    QCheckBox *design = nullptr; // 打印格式设计
    DataGrid *grid;

protected:
    void closeEvent(QCloseEvent *event) override;

    // Opens the list and shows the fields in order, titled as given (the rest hidden).
    void showList(const QList<QPair<QString, QString>> &columns);
    // Boxes of the detail panel, bound to the field and named by it, placed in reading order
    // (three pairs a row; `span` columns of pairs for wide ones).
    QLineEdit *addLine(const QString &caption, const QString &field, int span = 1);
    QLineEdit *addReadOnly(const QString &caption, const QString &field);
    QDateEdit *addDate(const QString &caption, const QString &field);
    QCheckBox *addFlag(const QString &caption, const QString &field, bool readOnly = false);
    // A memo box of at most `maxLength` characters over `span` pairs, typed into only while
    // editing.
    QPlainTextEdit *addMemo(const QString &caption, const QString &field, int maxLength,
                            int span = 1);
    // A text with a fixed list of values; `editable` takes any typed text too.
    QWidget *addChoices(const QString &caption, const QString &field, const QStringList &choices,
                        bool editable = true);
    // A panel to the right of the detail panel (a picture).
    void addSidePanel(QWidget *panel);
    // A panel between the list and the detail panel (a detail list).
    void addBelowList(QWidget *panel, int stretch);
    // A picker over a look-up of the data module, with the filter it runs while dropped.
    QWidget *addLookup(const QString &caption, const QString &field, Dataset &lookup,
                       const QString &keyField, const QString &displayField,
                       std::function<void(bool open)> dropped = {});
    // A button beside the field's box; `whileEditing` ones act only while editing.
    QToolButton *addButtonBeside(const QString &field, const char *name, const QString &caption,
                                 std::function<void()> action, bool whileEditing = true);
    // A clear button beside the field's box that sets `fields` to 0 while editing.
    QToolButton *addClearButton(const QString &field, const char *name, const QStringList &fields);
    // A finder button beside the field's box; a pick is handed to the rules' fields and boxes.
    QToolButton *addFinderButton(const QString &field, const char *name, int caller,
                                 std::function<void(const FinderPick &)> take);
    QWidget *box(const QString &field) const { return m_boxes.value(field); }
    // The search row the window fills.
    QHBoxLayout *searchRow() const { return m_searchRow; }
    template <class Control> Control *searchControl(Control *control)
    {
        addSearchControl(control);
        return control;
    }
    // Controls disabled while editing (the search of windows whose search is not refused).
    void disableWhileEditing(const QList<QWidget *> &controls) { m_whileBrowsing << controls; }
    // Replaces the list by the window's search; a refusal while editing empties `text`.
    void runSearch(const RecordQuery &query, QLineEdit *text = nullptr);
    // A toolbar button before 退出 (quick queries and the like).
    QToolButton *addToolButton(const char *name, const QString &caption,
                               std::function<void()> action);
    RecordRules &rules() const { return *m_rules; }
    DatasetModel *listModel() const { return m_model; }
    Messages &messages() const { return m_messages; }
    Session &session() const { return m_session; }
    ControlBinder *binder() const { return m_binder; }
    // Puts the buttons and boxes into the state of the rules.
    virtual void showState();
    // The box that gets the focus at new and modify.
    QString firstField;

private:
    void addSearchControl(QWidget *control);
    void place(const QString &caption, const QString &field, QWidget *control, int span = 1);
    void newOrSave();
    void modifyOrCancel();

    Session &m_session;
    Messages &m_messages;
    Report &m_report;
    std::unique_ptr<RecordRules> m_rules;
    ControlBinder *m_binder;
    DatasetModel *m_model;
    QToolBar *m_bar;
    QHBoxLayout *m_searchRow;
    QGridLayout *m_detail;
    QVBoxLayout *m_layout;
    QHBoxLayout *m_lower;
    int m_cell = 0;
    bool m_fittedToRows = false;
    QHash<QString, QWidget *> m_boxes;
    QList<QWidget *> m_editable;
    QList<QWidget *> m_whileEditing;
    QList<QWidget *> m_whileBrowsing;
    QList<QPlainTextEdit *> m_memos;
};
