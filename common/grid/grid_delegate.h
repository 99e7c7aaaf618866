#pragma once

#include <QStyledItemDelegate>

class DataGrid;

// Draws the grid's cells: alternate row colours, column colours, display formats, ledger
// cells for money columns and pictures stored in byte fields.
class DataGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DataGridDelegate(DataGrid *grid);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    // A cell of a column with a rule is typed into a text box that takes only what the column
    // holds (a spin box would cut a value to its own range and decimals).
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    DataGrid *m_grid;
};
