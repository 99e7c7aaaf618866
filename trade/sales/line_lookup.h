#pragma once

#include "core/data/dataset.h"
#include "core/data/money.h"

#include <QDate>

class DataModule;
class Messages;
struct Session;

// The rules of "商品采购/销售查询" (TPinoutfrm): purchase-receipt or sales lines with their date,
// partner and goods name, by goods or partner name and a date range, in the own branch. No
// widgets.
class LineLookup {
public:
    enum class Kind { Purchases, Sales };
    enum class Field { GoodsName, Partner };

    LineLookup(Session &session, DataModule &dm, Messages &messages);

    Kind kind = Kind::Purchases;
    Field field = Field::GoodsName;
    bool ranged = false;
    QDate from;
    QDate to;

    void Open(); // the dates today
    QString totalLabel() const;
    // 查询: false when there is neither text nor date range (the operator was told).
    bool Query(const QString &text);
    Dataset &lines() { return m_lines; }
    struct Footer {
        int lines = 0;
        Money total; // Σ 小计
    };
    Footer footer() const;

private:
    static QString selectSql(Kind lines);

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    Dataset m_lines;
};
