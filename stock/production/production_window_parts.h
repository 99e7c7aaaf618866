#pragma once

#include "common/grid/grid_column.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QWidget>

#include <functional>

class DataGrid;
class DocumentFrame;
class QCheckBox;
class Dataset;
class MaterialDocument;
class Messages;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;

// Controls the three production windows build alike.
QLineEdit *ProductionBox(const char *name, int width, bool readOnly = false);
// A box of a number or code of up to `characters` characters keeps the room to show it whole:
// cut off at either end it would read as another one.
void KeepTextWhole(QLineEdit *box, int characters);
GridColumn ProductionColumn(const char *field, const char *caption, int width,
                            const char *format = "");
// A read-only grid of `rows` with these columns.
DataGrid *ProductionGrid(const char *name, Dataset &rows, const QList<GridColumn> &columns,
                         QObject *owner);
// Captioned controls in rows of `perRow` pairs.
void PutCaptioned(QGridLayout *grid, const QList<QPair<QString, QWidget *>> &controls, int perRow);
// The product picture box and what it shows: the JPEG data, or nothing.
QLabel *ProductPictureBox();
void ShowProductPicture(QLabel *box, const QByteArray &jpeg);

// The state buttons of the three windows over their frame: b2 新增/确定, b3 修改/取消 (a
// modify moves to `modifyFocus`), b4 删除, and b5 打印 with the design box, which keeps to the
// operator's right to design.
struct ProductionButtons {
    QToolButton *b2, *b3, *b4, *b5;
    QCheckBox *design;
};
void ConnectProductionButtons(QWidget *window, Messages &messages, DocumentFrame &frame,
                              const ProductionButtons &buttons, const QString &modifyFocus,
                              const std::function<void(const QString &)> &focus,
                              const std::function<void(bool design)> &print);

// The tool bar of the three windows: the state buttons and the print design box, the window's
// own `tools`, the search caption with the search box F1 and its `searchTools`, and b1 退出,
// which closes `window`.
struct ProductionToolbar {
    QToolBar *bar;
    ProductionButtons buttons;
    QLineEdit *F1;
};
ProductionToolbar MakeProductionToolbar(QWidget *window, const QList<QWidget *> &tools,
                                        const QString &searchCaption,
                                        const QList<QWidget *> &searchTools);

// The window's layout, opened maximised: the tool bar over the list on the left and the detail
// on the right (its parts top to bottom, the last one stretching), the list as wide as its
// columns at first.
void LayOutProductionWindow(QWidget *window, QToolBar *bar, DataGrid *list,
                            const QList<QWidget *> &detail);

// The material lines G_1 of formulas and orders, with "删行-删除本商品" in their menu.
DataGrid *MaterialLinesGrid(MaterialDocument &rules, Messages &messages,
                            const char *materialCaption, const char *quantityFormat,
                            QObject *owner);

// The line panel P1 of formulas and orders with the goods matches g3: goods box E_tm, name
// e_proname, category e1, quantity e2, unit e3, price e4 and loss e5. Enter in e5 adds the
// material; the window's focusWanted slot moves to the control the rules name.
class MaterialLinePanel : public QWidget {
    Q_OBJECT
public:
    MaterialLinePanel(MaterialDocument &rules, Messages &messages, const QString &priceCaption,
                      QWidget *parent = nullptr);

    QWidget *matchesGrid() const;
    // The boxes show the frame's entry.
    void showEntry();

signals:
    void focusWanted(const QString &control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readEntry();

    MaterialDocument &m_rules;
    Messages &m_messages;
    QLineEdit *E_tm, *e_proname, *e1, *e2, *e3, *e4, *e5;
    DataGrid *g3;
};
