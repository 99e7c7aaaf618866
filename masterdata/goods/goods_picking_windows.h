#pragma once

#include "common/frame/document_kind.h"
#include "masterdata/goods/goods_picker.h"
#include "masterdata/goods/quick_goods_editor.h"

#include <QDialog>

#include <optional>

class DataGrid;
class GoodsEntryForm;
class QCheckBox;
class QLineEdit;
class QToolButton;

// "商品管理系统": the quick goods editor, modal over a document.
class TproPFfrm : public QDialog {
    Q_OBJECT
public:
    TproPFfrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent = nullptr);

    // Shows the editor for a document's mode with the typed text as the name; the saved goods.
    std::optional<PickedGoods> Show(int mode, const QString &typed);
    QuickGoodsEditor &logic() { return m_logic; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void save();
    void pickLink();

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    QuickGoodsEditor m_logic;
    GoodsEntryForm *m_form;
    QToolButton *Button2, *XPButton1;
    std::optional<PickedGoods> m_saved;
};

// "商品查找": the goods picker, modal over a document.
class Tggfoundprofrm : public QDialog {
    Q_OBJECT
public:
    Tggfoundprofrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent = nullptr);

    // Shows the picker for a caller (1-7); the hand-back when a goods was picked.
    std::optional<PickerHandBack> Show(int caller);
    GoodsPicker &logic() { return m_logic; }
    void pick();

private:
    void showCostColumn();

    GoodsPicker m_logic;
    DataGrid *g1, *g4;
    QLineEdit *f1;
    QCheckBox *c1;
    std::optional<PickerHandBack> m_picked;
};

// How the document windows reach the picker and the quick editor (GoodsPicking), with the
// document's window as the dialogs' parent.
class GoodsPickingDialogs : public GoodsPicking {
public:
    GoodsPickingDialogs(Session &session, DataModule &dm, Messages &messages, QWidget *parent);
    std::optional<PickedGoods> pickGoods(int pickerMode) override;
    std::optional<PickedGoods> editGoods(int editorMode, const QString &typed) override;

private:
    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    QWidget *m_parent;
};
