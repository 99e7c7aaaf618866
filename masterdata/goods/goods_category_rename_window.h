#pragma once

#include "masterdata/goods/goods_category_rename.h"

#include <QDialog>

class QLineEdit;

// "商品类别管理": the categories in use; e1 the category to rename, e2 its new name.
class TRegionfrm : public QDialog {
    Q_OBJECT
public:
    TRegionfrm(Session &session, DataModule &dm, Messages &messages, const QString &category,
               QWidget *parent = nullptr);

private:
    GoodsCategoryRename m_logic;
    QLineEdit *e1, *e2;
};
