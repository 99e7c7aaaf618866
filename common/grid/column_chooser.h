#pragma once

#include "common/grid/grid_column.h"

#include <QDialog>
#include <QList>

class DataGrid;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// The rules of the column chooser: a ticked list of fields with their captions, applied to
// the grid's columns. Two lists, fields and captions, travel side by side while it is open.
class ColumnChooser {
public:
    struct Item {
        QString field;
        QString caption;
        bool ticked = false;
    };

    // Fields never offered: those the grid withholds for want of a right.
    void setWithheld(const QStringList &fields) { m_withheld = fields; }
    // The grid's columns: ticked when visible.
    void load(const QList<GridColumn> &columns);
    // Pressed: every data field that has no column yet, unticked; released: the columns again.
    void showAllFields(bool pressed, const QStringList &dataFields,
                       const QList<GridColumn> &columns);

    const QList<Item> &items() const { return m_items; }
    void select(int row);
    int selected() const { return m_selected; }
    QString selectedCaption() const;
    // The caption box's text for the selected item.
    void setCaption(const QString &caption);
    void setTicked(int row, bool ticked);
    bool canApply() const { return m_canApply; }

    // Visibility by tick, captions of the list (once an item has been selected), and a new
    // visible column for a ticked field that has none.
    void apply(QList<GridColumn> &columns);

private:
    bool offers(const QString &field) const
    {
        return !m_withheld.contains(field, Qt::CaseInsensitive);
    }

    QList<Item> m_items;
    QStringList m_withheld;
    int m_selected = -1;
    bool m_canApply = false;
};

// "设置表格列属性": the column chooser of a grid.
class TFrmSetColumn : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSetColumn(DataGrid *grid, QWidget *parent = nullptr);

    ColumnChooser &chooser() { return m_chooser; }
    QListWidget *columnList() const { return m_list; }
    QLineEdit *captionEdit() const { return m_caption; }
    QPushButton *AllBtn = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *OkBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *ApplyBtn = nullptr;

    void apply();
    void confirm();

private:
    void fillList();
    void updateButtons();

    DataGrid *m_grid;
    ColumnChooser m_chooser;
    QListWidget *m_list = nullptr;
    QLineEdit *m_caption = nullptr;
};
