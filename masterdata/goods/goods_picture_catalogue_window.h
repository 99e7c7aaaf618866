#pragma once

#include "masterdata/goods/goods_picture_catalogue.h"

#include <QWidget>

class DataGrid;
class DatasetModel;
class Messages;
class QComboBox;
class QLabel;
class QRadioButton;
class Report;

// "商品图片总汇报表": the goods of the picture view with the current goods' picture and the
// printed catalogue. Opened as a child window.
class TYprophotofrm : public QWidget {
    Q_OBJECT
public:
    // Without a report object "打印全部图片" is not offered.
    TYprophotofrm(Session &session, DataModule &dm, Messages &messages, Report *report = nullptr,
                  QWidget *parent = nullptr);

    GoodsPictureCatalogue &logic() { return m_logic; }
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showPicture();

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    Report *m_report;
    GoodsPictureCatalogue m_logic;
    bool m_opened = false;

    DataGrid *g1;
    DatasetModel *m_model;
    QComboBox *F1;
    QRadioButton *c1, *c2;
    QLabel *m_name, *m_picture;
};
