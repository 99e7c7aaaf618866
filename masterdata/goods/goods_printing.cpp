/*
 * Supplies the goods windows' print jobs with a right check and with rows that carry a picture.
 * The picture source wraps an ordinary dataset source and appends one field behind the dataset's
 * own, passing everything else through.
 */
#include "masterdata/goods/goods_printing.h"

#include "common/login/rights.h"
#include "common/routines/data_module.h"
#include "core/data/dataset.h"
#include "core/text/jpeg.h"
#include "masterdata/goods/goods_picture.h"

namespace {

const QString PictureField = QStringLiteral("图片");

class GoodsPictureSource : public ReportSource {
public:
    GoodsPictureSource(const Dataset *goods, DataModule &dm)
        : m_rows(DatasetSource(goods))
        , m_dm(dm)
    {
    }
    int rowCount() const override { return m_rows->rowCount(); }
    // The picture must stay last: with 10 goods fields, indexes 0 to 9 go to the wrapped source
    // and 10 is the picture, the split used by the three methods below.
    QStringList fieldNames() const override { return m_rows->fieldNames() << PictureField; }
    QVariant value(int row, int field) const override
    {
        if (field < m_rows->fieldNames().size())
            return m_rows->value(row, field);
        const int goods =
            m_rows->value(row, m_rows->fieldIndex(QStringLiteral("商品编号"))).toInt();
        // Each call for this field asks for the picture again; nothing is cached here.
        const QByteArray blob = GoodsPicture(m_dm, goods);
        const qsizetype start = FindJpegStart(blob);
        return start < 0 ? QByteArray() : blob.mid(start);
    }
    FieldType fieldType(int field) const override
    {
        return field < m_rows->fieldNames().size() ? m_rows->fieldType(field)
                                                   : FieldType{FieldType::Kind::Bytes};
    }
    QString caption(int field) const override
    {
        return field < m_rows->fieldNames().size() ? m_rows->caption(field) : PictureField;
    }
    bool readAll(const std::function<bool(int rowsRead)> &proceed) const override
    {
        return m_rows->readAll(proceed);
    }

private:
    ReportSourcePtr m_rows;
    DataModule &m_dm;
};

} // namespace

RightChecker GoodsPrintRights(Session &session, DataModule &dm, Messages &messages)
{
    // The checker holds references, so session, data module and messages must outlive it.
    return [&session, &dm, &messages](int right) {
        return CheckRight(session, *dm.Connection1(), messages, right);
    };
}

ReportSourcePtr WithGoodsPictures(const Dataset *goods, DataModule &dm)
{
    return std::make_shared<GoodsPictureSource>(goods, dm);
}
