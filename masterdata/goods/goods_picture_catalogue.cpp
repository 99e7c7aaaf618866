/*
 * Finds goods for the picture catalogue, decodes the current one's picture and prepares the
 * printed list. Search fills the one dataset that currentPicture and PrintAllPictures then read,
 * so both give nothing until it has run. Open only loads the categories and does not touch that
 * list.
 */
#include "masterdata/goods/goods_picture_catalogue.h"

#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "core/data/dialect.h"
#include "core/text/jpeg.h"
#include "masterdata/goods/goods_picture.h"
#include "masterdata/goods/goods_printing.h"
#include "masterdata/goods/goods_rules.h"

GoodsPictureCatalogue::GoodsPictureCatalogue(Session &session, DataModule &dm)
    : list(dm.Connection1())
    , m_session(session)
    , m_dm(dm)
{
    list.setDisplayLabel(QStringLiteral("条码助记"), QStringLiteral("助记码"));
    list.setDisplayLabel(QStringLiteral("一级价"), QStringLiteral("批发价"));
    list.setDisplayLabel(QStringLiteral("报价"), QStringLiteral("销售价"));
    list.setDisplayLabel(QStringLiteral("进价"), QStringLiteral("最新进价"));
}

void GoodsPictureCatalogue::Open()
{
    categories = GoodsCategories(m_dm);
}

void GoodsPictureCatalogue::Search(FilterBy by, const QString &text)
{
    // The text is bound, so a quote or a "%" finds what it says.
    QString where;
    SqlParams params;
    if (!text.isEmpty()) {
        where =
            QStringLiteral(" where %1 %2 :part%3")
                .arg(by == FilterBy::Category ? QStringLiteral("商品类别")
                                              : QStringLiteral("商品名称"),
                     m_dm.Connection1()->dialect().caseInsensitiveLike(), Dialect::likeEscape());
        // An empty text adds neither condition nor parameter, so the query's :part placeholder and
        // its value come and go together.
        params.insert(QStringLiteral("part"), Dialect::likeContains(text));
    }
    m_dm.RunSql(
        list, QStringLiteral("select * from 商品图片视图%1 order by 商品类别,商品名称").arg(where),
        params);
    list.first();
}

QImage GoodsPictureCatalogue::currentPicture()
{
    if (!list.isOpen() || list.isEmpty())
        return {};
    const QByteArray blob = GoodsPicture(m_dm, list.asInt(QStringLiteral("商品编号")));
    // Bytes ahead of the marker are cut off: with the marker at 78, decoding starts at byte 78; a
    // negative position means no JPEG.
    const qsizetype start = FindJpegStart(blob);
    return start < 0 ? QImage() : QImage::fromData(blob.mid(start));
}

std::optional<PrintJob> GoodsPictureCatalogue::PrintAllPictures() const
{
    if (!list.isOpen() || list.isEmpty())
        return std::nullopt;
    PrintJob job;
    job.templateName = QStringLiteral("商品图片明细表");
    // The source gets a pointer to list, not a copy, so the catalogue has to live until the job is
    // printed.
    job.data = {{QStringLiteral("商品基本资料带图片"), WithGoodsPictures(&list, m_dm)}};
    job.mode = PrintMode::Preview;
    return job;
}
