#pragma once

#include "masterdata/goods/goods_library.h"

#include <QDialog>

class DataGrid;
class DatasetModel;
class QComboBox;
class QLineEdit;
class QMenu;

// "网上产品资料库": browse and search the remote goods library, look a goods up on the web and
// import it. A library that does not answer leaves the window open with everything disabled.
class TPosortherfrm : public QDialog {
    Q_OBJECT
public:
    TPosortherfrm(Session &session, DataModule &dm, Messages &messages, ProgramSettings settings,
                  QWidget *parent = nullptr);

    GoodsLibrary &logic() { return m_logic; }
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void guarded(const std::function<void()> &action);

    Messages &m_messages;
    GoodsLibrary m_logic;
    bool m_opened = false;

    DataGrid *g1, *g2;
    DatasetModel *m_categoryModel, *m_goodsModel;
    QLineEdit *e_1;
    QComboBox *e_2;
    QWidget *m_searchPanel;
    QAction *M1;
};
