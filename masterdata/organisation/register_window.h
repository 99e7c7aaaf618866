#pragma once

#include "core/data/money.h"
#include "masterdata/organisation/register_rules.h"

#include <QWidget>

#include <functional>
#include <memory>

class ControlBinder;
class DataGrid;
class DatasetModel;
class QCheckBox;
class QFormLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolBar;
class QToolButton;
class QTreeWidget;
class Report;

// One box of a register's detail panel.
struct RegisterBox {
    // Branch: the branches the rules offer (only the own one without every branch's right).
    // Fixed: a text field's fixed list of values.
    enum class Type { Line, ReadOnly, Flag, Choice, Branch, Fixed };
    QString caption;
    QString field;
    Type type = Type::Line;
    Dataset *lookup = nullptr; // Choice: the rows offered, their key and shown field
    QString keyField, displayField;
    // Choice: called as its list opens (true) and after it has closed (false).
    std::function<void(bool open)> dropped;
    QStringList choices; // Fixed: the values offered

    static RegisterBox of(const char *caption, const char *field, Type type = Type::Line);
};

// The boxes with each named field's box turned into a list of its fixed values.
QList<RegisterBox> WithChoices(QList<RegisterBox> boxes,
                               const QList<QPair<QString, QStringList>> &fieldChoices);
// 性别 of a person.
QStringList SexChoices();

// An amount as a chart draws it; figures shown as text stay Money.
double ChartValue(Money amount);

using CaptionsAndFields = std::initializer_list<std::pair<const char *, const char *>>;
// The read-only number 编号, a text box for each of `lines` and a tick for each of `flags`.
QList<RegisterBox> NumberedBoxes(CaptionsAndFields lines, CaptionsAndFields flags);

// The thin window of a register: state buttons b1–b4, the search row (e10, one radio button
// per search kind, 包括停用 c3, cx1), the list and the detail panel of bound boxes. The rules
// do the work; this window only shows their state.
class RegisterWindow : public QWidget {
    Q_OBJECT
public:
    // `searchKinds`: object name and caption of each search kind's radio button.
    RegisterWindow(Session &session, Messages &messages, std::unique_ptr<RegisterRules> rules,
                   const QString &caption, const QList<QPair<QString, QString>> &searchKinds,
                   const QList<RegisterBox> &boxes, QWidget *parent = nullptr);

    QSize sizeHint() const override;

    QToolButton *b1, *b2, *b3, *b4;
    QToolButton *b5 = nullptr;  // 打印: the prints and the export of the register's kind
    QToolButton *b10 = nullptr; // 在线查询-<name>: the web search
    QLineEdit *e10;
    QCheckBox *c3;
    QToolButton *cx1;
    QToolButton *e3; // the regions in use, beside 地区 (registers that have one)
    DataGrid *grid;
    // Registers with pictures: the current row's picture (double-click sets or replaces it)
    // and 删除图片.
    QLabel *Image1 = nullptr;
    QToolButton *deletePicture = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    // The bound box of a field, for the window's own additions.
    QWidget *box(const QString &field) const;
    // A drop-down button beside the field's box that writes one of the choices into the field
    // while editing.
    QToolButton *addChoicesBeside(const QString &field, const char *name,
                                  std::function<QStringList()> choices);
    // Adds b10, the web search for the name on `site` (PartnerWebSearchUrl); its caption
    // follows the name.
    void addWebSearchButton(const QString &site);
    // Adds b5 with the kind's prints (through `report`, which outlives the window) and exports.
    void addPrintButton(Report &report);
    // The fields the list shows, in order (all when never set).
    void setListColumns(const QStringList &fields);
    // Shows or hides a field's box with its caption.
    void setBoxVisible(const QString &field, bool visible);
    // Puts a button to the right of the field's box.
    void addButtonBeside(const QString &field, QWidget *button);
    ControlBinder *binder() const { return m_binder; }
    RegisterRules &rules() const { return *m_rules; }
    Messages &messages() const { return m_messages; }
    Session &session() const { return m_session; }
    // Puts the buttons and boxes into the state of the rules.
    virtual void showState();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The list shows no internal column of its table (the branch key, the system-row mark).
    void hideInternalColumns();
    QWidget *buildPicturePanel();
    void showPicture();
    void choosePicture();
    void print(int index);
    void newOrSave();
    void modifyOrCancel();
    void runSearch();

    Session &m_session;
    Messages &m_messages;
    Report *m_report = nullptr;
    std::unique_ptr<RegisterRules> m_rules;
    ControlBinder *m_binder;
    DatasetModel *m_model;
    QToolBar *m_bar;
    QGridLayout *m_detail;
    QList<QRadioButton *> m_searchKinds;
    QHash<QString, QWidget *> m_boxes;
    QHash<QString, QWidget *> m_captions;
    QList<QWidget *> m_editable;
    QList<QToolButton *> m_choiceButtons;
};
