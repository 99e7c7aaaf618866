#pragma once

#include "common/report/print_document.h"
#include "core/data/dataset.h"

#include <QImage>
#include <QStringList>

class DataModule;
struct Session;

// "商品图片总汇报表" (TYprophotofrm) without its widgets: the goods of the view 商品图片视图
// filtered by category or name, the picture of the current goods and the printed catalogue.
class GoodsPictureCatalogue {
public:
    enum class FilterBy { Category, Name }; // c1, c2

    GoodsPictureCatalogue(Session &session, DataModule &dm);

    Dataset list; // closed until the first search
    QStringList categories;

    // FormShow: the categories of the search box.
    void Open();
    // "查询": the goods whose category or name contains the text; every goods of the view for
    // an empty text.
    void Search(FilterBy by, const QString &text);
    // The current goods' picture, decoded from its JPEG start marker; a null image for an
    // empty list, a goods without a picture row or a row without a JPEG in it.
    QImage currentPicture();
    // "打印全部图片": the listed goods with their pictures as "商品基本资料带图片"; nothing
    // before the first search or for an empty list.
    std::optional<PrintJob> PrintAllPictures() const;

private:
    Session &m_session;
    DataModule &m_dm;
};
