#pragma once

#include <QWidget>

class DataGrid;
class QHBoxLayout;

// The strip above a grid that groups: a column heading dragged in groups the rows by it (one
// level per heading, in the order they stand), a grouped heading dragged back out of the strip
// ungroups it. While nothing is grouped the hint is shown in red. The strip is transparent, so
// that a picture behind it shows.
class GroupPanel : public QWidget {
    Q_OBJECT
public:
    explicit GroupPanel(DataGrid *grid, QWidget *parent = nullptr);

    void setHint(const QString &hint);
    QString hint() const { return m_hint; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showGroups();
    // The place among the grouped headings a drop at x takes.
    int placeAt(int x) const;

    DataGrid *m_grid;
    QHBoxLayout *m_row;
    QString m_hint;
    QPoint m_pressAt;
};
