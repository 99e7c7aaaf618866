#pragma once

#include <QLayout>
#include <QList>

// A row of controls that goes on in a further row when the width is short of what their
// minimum widths need side by side, so a line-entry panel squeezes no box on a narrow screen.
// Each row shares its spare width among the controls that grow (the line edits): on a wide
// window it looks like a plain row.
class WrappingRowLayout : public QLayout {
public:
    explicit WrappingRowLayout(QWidget *parent = nullptr);
    ~WrappingRowLayout() override;

    // Adds the widgets as one unit that never breaks over two rows (a caption and its box).
    void addUnit(const QList<QWidget *> &widgets);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Lays the items out in `rect` (placing them when `place`); the height the rows take.
    int arrange(const QRect &rect, bool place) const;
    int gap() const;

    QList<QLayoutItem *> m_items;
};
