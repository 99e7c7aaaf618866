/*
 * Builds the account sets the benchmarks run on and keeps them for the life of the process. The
 * fill functions write goods, flow and partner rows through insertGeneratedRows, drawing from a
 * seeded Dice, so equal arguments give equal rows. The account set functions each hold their own
 * cache and pass cachedAccountSet a fill to run on first use; it creates or opens the database,
 * runs the fill under GeneratorFill, analyses PostgreSQL tables, adds a local in-memory database
 * and registers the clean-up. Later calls return the same set, so changes a benchmark makes to it
 * remain visible to the next one.
 */
#include "bench/goods_data.h"
#include "bench/finance_data.h"

#include "core/text/pinyin.h"

#include "bench/bench_databases.h"
#include "common/routines/local_settings.h"
#include "core/data/db_error.h"
#include "core/data/transaction.h"
#include "schema/flow_day_summary.h"
#include "schema/line_day_summary.h"
#include "schema/posting_kind.h"
#include "schema/schema_builder.h"
#include "schema/schema_upgrade.h"
#include "schema/stock_value.h"
#include "tests/support/test_documents.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <random>

namespace {

// A word with the pinyin initials a clerk would type for it.
struct Word {
    const char *text;
    // Plain ASCII, as makeRow reads it as Latin-1, while `text` is read as UTF-8.
    const char *initials;
};

// Initials may repeat (宏图 and 恒通 are both HT), so a mnemonic is not unique. Adding or moving a
// brand changes the goods generated for a given seed.
constexpr std::array kBrands{
    Word{"金顺", "JS"}, Word{"华达", "HD"}, Word{"长城", "CC"}, Word{"联创", "LC"},
    Word{"宏图", "HT"}, Word{"东方", "DF"}, Word{"星光", "XG"}, Word{"天宇", "TY"},
    Word{"永固", "YG"}, Word{"恒通", "HT"}, Word{"百得", "BD"}, Word{"新锐", "XR"},
    Word{"明泰", "MT"}, Word{"志远", "ZY"}, Word{"瑞丰", "RF"}, Word{"鸿运", "HY"},
    Word{"佳美", "JM"}, Word{"正泰", "ZT"}, Word{"凯旋", "KX"}, Word{"盛世", "SS"},
};

// Goods words; the category index keeps each word in a plausible category.
struct Goods {
    Word word;
    // A position in kCategories counted from 0, so 1 is 紧固件.
    int category;
    const char *unit;
    // makeRow rolls one of exactly four, so a shorter list would leave a null entry that could be
    // drawn.
    std::array<const char *, 4> sizes;
};

// kGoods refers to these by position, so a new category belongs at the end; inserting one earlier
// would shift goods into the wrong category.
constexpr std::array kCategories{
    "五金",      "紧固件",   "电脑整机", "显示器",   "内存",     "硬盘",     "主板", "CPU",
    "显卡",      "电源",     "机箱",     "键盘鼠标", "打印耗材", "网络设备", "线材", "办公用品",
    "文具",      "电工器材", "照明",     "工具",     "劳保用品", "清洁用品", "音响", "摄像头",
    "U盘存储卡", "手机配件", "刀具",     "胶粘剂",   "包装材料", "服务",
};

constexpr std::array kGoods{
    Goods{{"螺丝", "LS"}, 1, "个", {"M3", "M4", "M6", "M8"}},
    Goods{{"自攻螺丝", "ZGLS"}, 1, "盒", {"3x16", "4x25", "4x30", "5x40"}},
    Goods{{"螺母", "LM"}, 1, "个", {"M4", "M5", "M6", "M10"}},
    Goods{{"膨胀螺栓", "PZLS"}, 1, "个", {"M6", "M8", "M10", "M12"}},
    Goods{{"合页", "HY"}, 0, "对", {"2寸", "3寸", "4寸", "5寸"}},
    Goods{{"台式电脑", "TSDN"}, 2, "台", {"i3", "i5", "i7", "R5"}},
    Goods{{"笔记本电脑", "BJBDN"}, 2, "台", {"13寸", "14寸", "15.6寸", "16寸"}},
    Goods{{"显示器", "XSQ"}, 3, "台", {"19寸", "22寸", "24寸", "27寸"}},
    Goods{{"内存条", "NCT"}, 4, "条", {"4G", "8G", "16G", "32G"}},
    Goods{{"固态硬盘", "GTYP"}, 5, "块", {"128G", "256G", "512G", "1T"}},
    Goods{{"机械硬盘", "JXYP"}, 5, "块", {"500G", "1T", "2T", "4T"}},
    Goods{{"主板", "ZB"}, 6, "块", {"H610", "B660", "B760", "Z790"}},
    Goods{{"处理器", "CLQ"}, 7, "个", {"双核", "四核", "六核", "八核"}},
    Goods{{"显卡", "XK"}, 8, "块", {"2G", "4G", "8G", "12G"}},
    Goods{{"电源", "DY"}, 9, "个", {"300W", "450W", "550W", "750W"}},
    Goods{{"机箱", "JX"}, 10, "个", {"小", "中塔", "大塔", "ITX"}},
    Goods{{"键盘", "JP"}, 11, "个", {"有线", "无线", "机械", "薄膜"}},
    Goods{{"鼠标", "SB"}, 11, "个", {"有线", "无线", "游戏", "静音"}},
    Goods{{"硒鼓", "XG"}, 12, "个", {"12A", "35A", "78A", "88A"}},
    Goods{{"墨盒", "MH"}, 12, "个", {"黑色", "彩色", "大容量", "标准"}},
    Goods{{"路由器", "LYQ"}, 13, "台", {"百兆", "千兆", "双频", "三频"}},
    Goods{{"交换机", "JHJ"}, 13, "台", {"5口", "8口", "16口", "24口"}},
    Goods{{"网线", "WX"}, 14, "箱", {"五类", "超五类", "六类", "七类"}},
    Goods{{"数据线", "SJX"}, 14, "条", {"1米", "1.5米", "2米", "3米"}},
    Goods{{"复印纸", "FYZ"}, 15, "包", {"A4", "A3", "B5", "70g"}},
    Goods{{"签字笔", "QZB"}, 16, "支", {"0.5mm", "0.7mm", "黑色", "蓝色"}},
    Goods{{"插座", "CZ"}, 17, "个", {"3位", "4位", "6位", "8位"}},
    Goods{{"电线", "DX"}, 17, "卷", {"1.5平方", "2.5平方", "4平方", "6平方"}},
    Goods{{"灯泡", "DP"}, 18, "个", {"5W", "9W", "12W", "18W"}},
    Goods{{"扳手", "BS"}, 19, "把", {"6寸", "8寸", "10寸", "12寸"}},
    Goods{{"螺丝刀", "LSD"}, 19, "把", {"十字", "一字", "套装", "电动"}},
    Goods{{"手套", "ST"}, 20, "双", {"棉纱", "乳胶", "丁腈", "防割"}},
    Goods{{"拖把", "TB"}, 21, "把", {"平板", "旋转", "棉线", "海绵"}},
    Goods{{"音箱", "YX"}, 22, "对", {"2.0", "2.1", "5.1", "蓝牙"}},
    Goods{{"摄像头", "SXT"}, 23, "个", {"720P", "1080P", "2K", "4K"}},
    Goods{{"U盘", "UP"}, 24, "个", {"16G", "32G", "64G", "128G"}},
    Goods{{"充电器", "CDQ"}, 25, "个", {"10W", "18W", "33W", "65W"}},
    Goods{{"美工刀", "MGD"}, 26, "把", {"小号", "大号", "18mm", "9mm"}},
    Goods{{"玻璃胶", "BLJ"}, 27, "支", {"透明", "白色", "黑色", "瓷白"}},
    Goods{{"胶带", "JD"}, 28, "卷", {"透明", "封箱", "双面", "美纹"}},
};

constexpr std::array kOrigins{"-", "深圳", "东莞", "宁波", "温州", "上海", "台湾", "苏州"};

// EAN-13: twelve digits and their check digit.
QString ean13(quint64 twelveDigits)
{
    // Padded on the left to twelve digits; a longer number is not cut and would give a code of the
    // wrong length.
    QString digits = QString::number(twelveDigits).rightJustified(12, u'0');
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += digits.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    // The outer modulo turns 10 into 0 when the sum is a multiple of ten.
    return digits + QString::number((10 - sum % 10) % 10);
}

// The distributions of <random> differ between standard libraries; a plain modulo keeps the
// rows identical everywhere, and its bias does not matter here.
class Dice {
public:
    explicit Dice(quint32 seed)
        : m_engine(seed)
    {
    }
    // Returns 0 to sides - 1 and needs a positive `sides`. Each call advances the engine, so the
    // order of the rolls is part of the generated data.
    int roll(int sides) { return int(m_engine() % quint32(sides)); }

private:
    std::mt19937 m_engine;
};

struct Row {
    QString name, mnemonic, barcode, category, size, origin, unit;
    int disabled = 0;
    double buyPrice = 0, salePrice = 0;
};

// Takes the same eight rolls for each row, in a fixed order. Row n therefore depends on the rows
// before it, and the function has to be called for 0, 1, 2 and so on; an added roll changes all
// later rows.
Row makeRow(Dice &dice, int index)
{
    const Word &brand = kBrands[dice.roll(int(kBrands.size()))];
    const Goods &goods = kGoods[dice.roll(int(kGoods.size()))];
    // From 100 to 999, always three digits, which the mnemonic fragment taken in fillGoods relies
    // on.
    const int model = 100 + dice.roll(900);
    const QString size = QString::fromUtf8(goods.sizes[dice.roll(4)]);
    Row row;
    row.name = QString::fromUtf8(brand.text) + u' ' + QString::fromUtf8(goods.word.text) + u' ' +
               QString::number(model) + u' ' + size;
    // Brand initials, goods initials and model: 金顺 螺丝 with model 123 gives JSLS123.
    row.mnemonic = QString::fromLatin1(brand.initials) + QString::fromLatin1(goods.word.initials) +
                   QString::number(model);
    // 7919 is prime to 10^10, so every index gets its own barcode.
    row.barcode = ean13(690000000000ULL + (quint64(index) * 7919ULL) % 10000000000ULL);
    row.category = QString::fromUtf8(kCategories[goods.category]);
    row.size = size;
    row.origin = QString::fromUtf8(kOrigins[dice.roll(int(kOrigins.size()))]);
    row.unit = QString::fromUtf8(goods.unit);
    // One article in fifty is disabled on average.
    row.disabled = dice.roll(50) == 0 ? 1 : 0;
    // From 0.50 to 2000.49, never zero. The sale price adds 10 to 49 per cent and is not rounded
    // here.
    row.buyPrice = (50 + dice.roll(200000)) / 100.0;
    row.salePrice = row.buyPrice * (1.1 + dice.roll(40) / 100.0);
    return row;
}

} // namespace

// Returns the article in the middle of the table as the sample for searches, so a lookup does not
// profit from a row at either end. With a count of 0 nothing is inserted and the sample keeps no
// barcode or mnemonic part.
GoodsSample fillGoods(Database &db, int count, quint32 seed)
{
    Dice dice(seed);
    GoodsSample sample;
    sample.count = count;
    const int sampleIndex = count / 2;
    insertGeneratedRows(db, QStringLiteral("商品资料"),
                        {"品名", "条码助记", "条形码", "类别", "规格", "产地", "单位", "停用",
                         "进价", "平均价", "报价"},
                        count, [&](int index) {
                            Row row = makeRow(dice, index);
                            // The row is changed only after makeRow took all its rolls, so
                            // choosing a sample leaves the other rows as they are.
                            if (index == sampleIndex) {
                                row.disabled = 0; // the sample must be findable
                                sample.barcode = row.barcode;
                                // The last initial and two model digits: a fragment that few goods
                                // share.
                                sample.mnemonicPart = row.mnemonic.right(4).left(3);
                            }
                            // The buying price is written twice, so the average price starts out
                            // equal to it.
                            return QVariantList{row.name,     row.mnemonic, row.barcode,
                                                row.category, row.size,     row.origin,
                                                row.unit,     row.disabled, row.buyPrice,
                                                row.buyPrice, row.salePrice};
                        });
    return sample;
}

// Writes the flow as documents of five lines. The variables declared before the insert carry a
// document's number, time, kind and warehouses from its first line to the others, which works only
// because insertGeneratedRows asks for the rows in order.
void fillGoodsFlow(Database &db, int rows, int goodsCount, quint32 seed, const FlowSpread &spread)
{
    // Each document moves a few goods; its number is prefix, machine 01, day and serial.
    constexpr int LinesPerDocument = 5;
    Dice dice(seed);
    QString number;
    QDateTime moment;
    int in = 1;
    int from = 0, to = 0; // the document's warehouses (a transfer's two)
    bool transfer = false;
    QList<std::pair<QString, int>> kinds;
    // Without warehouses in `spread` four fixed kinds are used; with them, the kinds of the
    // schema's own FlowTypes.
    if (spread.warehouses.isEmpty()) {
        for (const auto &[name, direction] : std::array<std::pair<const char *, int>, 4>{
                 {{"采购进仓", 1}, {"销售出仓", 0}, {"销售退货", 1}, {"仓库调拨", 0}}})
            kinds.append({QString::fromUtf8(name), direction});
    } else {
        // Only StockDirection::Out counts as outgoing; any other direction is written as incoming.
        for (const FlowType &type : FlowTypes())
            kinds.append({type.word, type.direction == StockDirection::Out ? 0 : 1});
    }
    QString kind;
    int goods = 1;
    QString quantity;
    insertGeneratedRows(
        db, QStringLiteral("商品流通表"),
        {"单号", "日期", "类型", "进出仓", "商品编号", "进数量", "出数量", "价格"}, rows,
        [&](int index) {
            const int document = index / LinesPerDocument;
            const int line = index % LinesPerDocument;
            // The document's values are rolled on its first line only. One extra roll here would
            // change all rows that follow.
            if (line == 0) {
                const auto &[name, direction] = kinds[dice.roll(int(kinds.size()))];
                kind = name;
                in = direction;
                // Transfers are paired only when warehouses are given; the plain kind 仓库调拨 is
                // written as an ordinary outgoing row.
                transfer = !spread.warehouses.isEmpty() && kind == QStringLiteral("仓库调出");
                // Spreads the documents evenly in date order. The added 1 counts a last,
                // incomplete document and avoids dividing by zero for fewer than five rows, and
                // keeps the day below spread.days. The product needs 64 bits: 2,000,000 documents
                // times 1826 days is about 3.65 billion.
                const QDate day = spread.firstDay.addDays(qint64(document) * spread.days /
                                                          (rows / LinesPerDocument + 1));
                // A time from 08:00:00 to 17:59:59, as 36000 seconds are ten hours.
                moment = QDateTime(day, QTime(8, 0).addSecs(dice.roll(36000)));
                // The serial runs from 1001 to 9999 and then starts again, so it keeps four
                // digits. With 10,000,000 rows over 1826 days a day has about 1,095 documents, far
                // fewer than the 8,999 serials.
                number = (in ? u'J' : u'X') + QStringLiteral("01") +
                         day.toString(QStringLiteral("yyyyMMdd")) +
                         QString::number(1001 + document % 8999);
                if (!spread.warehouses.isEmpty()) {
                    from = spread.warehouses[dice.roll(int(spread.warehouses.size()))];
                    to = spread.warehouses[dice.roll(int(spread.warehouses.size()))];
                }
            }
            // A transfer's odd lines bring the even line's goods into the other warehouse.
            const bool transferIn = transfer && line % 2 == 1;
            // An incoming transfer line keeps the quantity of the line before it, and likewise its
            // goods below, so what leaves one warehouse arrives in the other. The price is rolled
            // for both lines.
            if (!transferIn)
                quantity = QString::number(1 + dice.roll(20));
            const QString price = QString::number((50 + dice.roll(200000)) / 100.0, 'f', 2);
            if (!transferIn)
                goods = 1 + dice.roll(goodsCount);
            const int rowIn = transfer ? (transferIn ? 1 : 0) : in;
            // Without warehouses the column 进出仓 takes the direction flag, 1 or 0, in place of a
            // warehouse number.
            const int warehouse = spread.warehouses.isEmpty() ? in : (transferIn ? to : from);
            // Exactly one of 进数量 and 出数量 is filled, so summing 进数量-出数量 gives the stock, as
            // chainAccountSet does.
            return QVariantList{number,
                                moment,
                                transferIn ? QStringLiteral("仓库调入") : kind,
                                warehouse,
                                goods,
                                rowIn ? quantity : QStringLiteral("0"),
                                rowIn ? QStringLiteral("0") : quantity,
                                price};
        });
}

// Fills customers, their open items and suppliers from one Dice, in that order, so changing the
// number of customers also changes the suppliers generated. A count of 0 leaves that table without
// new rows.
void fillPartners(Database &db, int count, int openItems, quint32 seed, int suppliers)
{
    static const char *const places[] = {"广州", "深圳", "佛山", "东莞", "珠海", "中山"};
    static const char *const words[] = {"科技", "电子", "贸易", "实业", "网络",
                                        "电脑", "数码", "信息", "通讯", "软件"};
    static const char *const people[] = {"张", "王", "李", "赵", "陈", "刘", "黄", "周"};
    Dice dice(seed);
    // Set by companyName as a side effect and read for the region and address, so each row has to
    // build its name before its list of values.
    QString place;
    const auto companyName = [&](int index) {
        place = QString::fromUtf8(places[dice.roll(6)]);
        const QString word = QString::fromUtf8(words[dice.roll(10)]);
        // The index at the end keeps names unique within a table even though place and word
        // repeat.
        return place + word + QStringLiteral("有限公司") + QString::number(index);
    };
    insertGeneratedRows(
        db, QStringLiteral("Zorvik_客户资料"),
        {"名称", "拼音助记", "联系人", "电话", "地区", "地址", "卡号", "所属业务员", "shopid"},
        count, [&](int index) {
            const QString name = companyName(index);
            // Every third customer gets a card number, 100001 plus the index, and the others 0.
            // The phone number starts from a 64-bit constant because it does not fit an int.
            return QVariantList{name,
                                pinyinInitials(name),
                                QString::fromUtf8(people[dice.roll(8)]) + QStringLiteral("经理"),
                                QString::number(13800000000LL + index),
                                place,
                                place + QStringLiteral("路") + QString::number(dice.roll(500)) +
                                    QStringLiteral("号"),
                                index % 3 == 0 ? 100001 + index : 0,
                                1 + dice.roll(200),
                                1 + dice.roll(2)};
        });
    // Parties are drawn from 1 to `count`, which assumes that the customers just inserted are
    // numbered from 1. Amounts run from 0.00 to 999.99 and about half the items are settled.
    insertGeneratedRows(
        db, QStringLiteral("财_借贷表"), {"单号", "类别", "单位编号", "借款", "结算", "shopid"},
        openItems, [&](int index) {
            return QVariantList{QStringLiteral("X01%1").arg(index, 12, 10, QChar(u'0')),
                                QStringLiteral("借"),
                                1 + dice.roll(count),
                                QString::number(dice.roll(100000) / 100.0, 'f', 2),
                                dice.roll(2),
                                1};
        });
    insertGeneratedRows(
        db, QStringLiteral("供货商资料"), {"名称", "拼音助记", "联系人", "电话", "地区", "shopid"},
        suppliers, [&](int index) {
            const QString name = companyName(index);
            return QVariantList{name,
                                pinyinInitials(name),
                                QString::fromUtf8(people[dice.roll(8)]) + QStringLiteral("经理"),
                                QString::number(13900000000LL + index),
                                place,
                                1 + dice.roll(5)};
        });
}

namespace {

using AccountSetCache = std::map<std::pair<Engine, int>, std::unique_ptr<GoodsAccountSet>>;

// The cached account set of the engine and size, made and filled by `fill` on first use;
// `analysed` names what PostgreSQL vacuums and analyses afterwards, as its autovacuum daemon
// would have long before anyone works with tables this size.
// `kept` names an account set a run with QOLN_BENCH_KEEP=1 left (a file, or a PostgreSQL
// database), used instead of a fresh fill after being brought up to date; the run leaves it be.
GoodsAccountSet &cachedAccountSet(AccountSetCache &cache, Engine engine, int size,
                                  const QString &analysed,
                                  const std::function<void(GoodsAccountSet &)> &fill,
                                  const QString &kept = {})
{
    // Only engine and size form the key: a second call with the same size but another goods count
    // gets the first set back. References to map entries stay valid when others are added.
    auto &slot = cache[{engine, size}];
    if (slot)
        return *slot;
    // Built in a local pointer and moved into the slot at the very end, so a fill that throws
    // leaves the slot empty and the next call starts again.
    auto set = std::make_unique<GoodsAccountSet>();
    // A kept set is analysed only after an upgrade changed it, so that a benchmark's first
    // request finds the caches as the run before left them (dropped, for a cold figure).
    bool analyse = kept.isEmpty();
    if (!kept.isEmpty()) {
        set->business = openKeptDatabase(engine, kept);
        timedFillStep("upgrade of the kept set",
                      [&] { analyse = UpgradeAccountSet(*set->business) > 0; });
    } else {
        // Only the PostgreSQL branch receives a name, and the exit handler drops a database only
        // if there is one. A kept set leaves pgName empty and so survives the run.
        set->business =
            engine == Engine::SQLite ? openNewSqliteFile() : openNewPgDatabase(&set->pgName);
        // The tables must exist before GeneratorFill starts, since it looks up which of their
        // search indexes and triggers to set aside.
        SchemaBuilder::createAccountSet(*set->business);
        // An optional, so that its destructor can be run and timed by the reset below. It has to
        // finish before the analysis, because on PostgreSQL it rebuilds the indexes; if the fill
        // throws, it still runs while unwinding.
        std::optional<GeneratorFill> fast(std::in_place, *set->business);
        fill(*set);
        timedFillStep("search grams and indexes", [&fast] { fast.reset(); });
    }
    if (engine == Engine::PostgreSQL && analyse)
        timedFillStep(kept.isEmpty() ? "vacuum and analyse" : "analyse", [&] {
            // An empty `analysed`, as partnerAccountSet passes, makes PostgreSQL process the whole
            // database instead of listed tables.
            set->business->execDirect(
                (kept.isEmpty() ? QStringLiteral("VACUUM ANALYZE ") : QStringLiteral("ANALYZE ")) +
                analysed);
        });
    // The local side is an in-memory SQLite database for both engines.
    ConnectionSpec localSpec;
    localSpec.sqlitePath = QStringLiteral(":memory:");
    set->local = Database::open(localSpec);
    set->dm = std::make_unique<DataModule>(set->session, set->business, set->local);
    GoodsAccountSet *raw = set.get();
    // The name is copied first because erase destroys the set `raw` points to. Erasing comes
    // before the drop, as PostgreSQL refuses to drop a database that still has connections.
    atBenchExit([raw, &cache, engine, size] {
        const QString pgName = raw->pgName;
        cache.erase({engine, size});
        if (!pgName.isEmpty())
            dropPgDatabase(pgName);
    });
    slot = std::move(set);
    return *slot;
}

} // namespace

// Cached by the number of bills. The flow has three rows per bill, matching the 3 passed to
// fillSalesBills.
GoodsAccountSet &salesAccountSet(Engine engine, int bills, int goodsCount)
{
    static AccountSetCache cache;
    return cachedAccountSet(cache, engine, bills, QStringLiteral("销售主表"),
                            [bills, goodsCount](GoodsAccountSet &set) {
                                fillGoods(*set.business, goodsCount);
                                fillSalesBills(*set.business, bills, 3, goodsCount);
                                fillGoodsFlow(*set.business, bills * 3, goodsCount);
                            });
}

GoodsAccountSet &productionAccountSet(Engine engine, int documents, int goodsCount)
{
    static AccountSetCache cache;
    GoodsAccountSet &set = cachedAccountSet(
        cache, engine, documents, QStringLiteral("生产管理主表, 生产管理明细, 成品计算明细"),
        [documents, goodsCount](GoodsAccountSet &filled) {
            fillGoods(*filled.business, goodsCount);
            fillProduction(*filled.business, documents, goodsCount);
        });
    // The session is set outside the fill, on each call, so a benchmark that changed it does not
    // affect the next one.
    set.session.setClock(QDateTime(QDate(2026, 6, 30), QTime(10, 0)));
    set.session.MachineNo = 1;
    set.session.CurrentOperatorId = 1000;
    set.session.OperatorName = QStringLiteral("系统管理员");
    set.session.DefaultWarehouseId = 1;
    LocalSettingsFile::createScratchTables(*set.local, {QStringLiteral("成品配方明细"),
                                                        QStringLiteral("成品计算明细"),
                                                        QStringLiteral("生产管理明细")});
    return set;
}

GoodsAccountSet &partnerAccountSet(Engine engine, int customers, int openItems)
{
    static AccountSetCache cache;
    return cachedAccountSet(cache, engine, customers, {},
                            [customers, openItems](GoodsAccountSet &set) {
                                // No supplier count is passed, so it is the default of the
                                // declaration.
                                fillPartners(*set.business, customers, openItems);
                                set.session.CurrentOperatorId = 1000;
                            });
}

GoodsAccountSet &goodsAccountSet(Engine engine, int count)
{
    static AccountSetCache cache;
    return cachedAccountSet(
        cache, engine, count, QStringLiteral("商品资料, 商品短词"),
        [count](GoodsAccountSet &set) { set.sample = fillGoods(*set.business, count); });
}

// Shares the cache of goodsAccountSet, so the tables added here also appear in the set that
// function returns for the same size.
GoodsAccountSet &receiptAccountSet(Engine engine, int goodsCount)
{
    GoodsAccountSet &set = goodsAccountSet(engine, goodsCount);
    // The operator number doubles as the mark that the document tables exist, since creating them
    // twice would fail. It is set only after they were created, and goodsAccountSet must not set
    // 1000 itself.
    if (set.session.CurrentOperatorId != 1000) {
        createTestDocumentTables(*set.business, kBenchReceiptHeader, kBenchReceiptLines);
        createTestDocumentTables(*set.local, kBenchReceiptHeader, kBenchReceiptLines);
        set.session.setClock(QDateTime(QDate(2024, 6, 11), QTime(10, 0)));
        set.session.CurrentOperatorId = 1000;
        set.session.OperatorName = QStringLiteral("系统管理员");
    }
    return set;
}

void createBenchDocumentTables(Database &db)
{
    // @IDENTITY@ is a token that applyTokens replaces with the engine's own form, so one text
    // serves both. The lines get an index on 单号 because, unlike in the header, it is not unique
    // there.
    for (const char *sql : {
             "CREATE TABLE 基准单据 (编号 @IDENTITY@, 单号 VARCHAR(20) NOT NULL UNIQUE, 日期 "
             "DATE, 客户 INTEGER NOT NULL DEFAULT 0, 金额 NUMERIC(19,4) NOT NULL DEFAULT 0, 备注 "
             "VARCHAR(40) NOT NULL DEFAULT '')",
             "CREATE TABLE 基准明细 (编号 @IDENTITY@, 单号 VARCHAR(20) NOT NULL, 商品编号 INTEGER "
             "NOT NULL, 数量 NUMERIC(18,4) NOT NULL DEFAULT 0, 单价 NUMERIC(19,4) NOT NULL "
             "DEFAULT 0, 金额 NUMERIC(19,4) NOT NULL DEFAULT 0)",
             "CREATE INDEX ix_bench_lines_number ON 基准明细 (单号)",
         })
        db.execDirect(db.dialect().applyTokens(QString::fromUtf8(sql)));
}

void fillBenchLines(Database &db, const QString &number, int lines, int goodsCount, quint32 seed)
{
    Dice dice(seed);
    // One transaction around all lines saves a commit per row.
    Transaction transaction(db);
    for (int line = 0; line < lines; ++line) {
        db.exec(QStringLiteral("insert into 基准明细(单号,商品编号,数量,单价,金额) values "
                               "(:n,:g,1,'9.5','9.5')"),
                {{"n", number}, {"g", 1 + dice.roll(goodsCount)}});
    }
    transaction.commit();
}

GoodsAccountSet &payrollAccountSet(Engine engine, int pieceEntries)
{
    static AccountSetCache cache;
    return cachedAccountSet(
        cache, engine, pieceEntries,
        QStringLiteral("计件数据表, 计工数据表, 计罚数据表, 计奖数据表, 雇员资料"),
        [pieceEntries](GoodsAccountSet &set) {
            fillPayroll(*set.business, pieceEntries);
            // Done inside the fill, so it happens once for each set, together with the session
            // values below.
            set.business->exec(QStringLiteral("update 基本资料 set 建账日期='2025-01-01'"));
            set.session.setClock(QDateTime(QDate(2026, 6, 30), QTime(10, 0)));
            set.session.CurrentOperatorId = 1000;
        });
}

// A variable that is unset, not a number or not positive gives the default of ten million rows.
// The result is also the cache key in chainAccountSet.
int chainFlowRows()
{
    const int wanted = qEnvironmentVariableIntValue("QOLN_BENCH_CHAIN_FLOWS");
    return wanted > 0 ? wanted : 10000000;
}

double chainTradeScale()
{
    // Text that is no number converts to 0 and so falls back to full scale.
    const double wanted = qEnvironmentVariable("QOLN_BENCH_TRADE_SCALE").toDouble();
    return wanted > 0 ? wanted : 1;
}

// The steps of the fill depend on one another: partners come before the finance data that updates
// customer 1, employees before the money documents that use their departments, and totals after
// the rows they sum. With a kept set named in the environment the fill is skipped, so the row
// count and scales then have no effect on the data.
GoodsAccountSet &chainAccountSet(Engine engine)
{
    static AccountSetCache cache;
    const int flowRows = chainFlowRows();
    const double wanted = qEnvironmentVariable("QOLN_BENCH_FINANCE_SCALE").toDouble();
    const FinanceScale scale{wanted > 0 ? wanted : 1};
    GoodsAccountSet &set = cachedAccountSet(
        cache, engine, flowRows,
        QStringLiteral(
            "商品流通表, 商品流通日汇总, 仓库库存, 商品资料, 财_借贷表, 财_结账主表, "
            "财_结算明细, 财_现金流量表, 财_客户预收, Zorvik_客户资料, 供货商资料, "
            "财_客户对账表, 销售主表, 销售明细, 销售退货主表, 销售退货明细, 销售pos主表, "
            "销售pos明细, 销售日汇总, 销售pos日汇总, 销售店日汇总, 销售pos店日汇总, "
            "销售单据日汇总, 销售pos单据日汇总, 销售退货店日汇总, 销售客户日汇总, "
            "销售订单主表, 销售订单明细, 进货订单主表, "
            "进货订单明细, "
            "进货主表, 进货明细, 进货退货主表, 进货退货明细, 操作员"),
        [flowRows, scale](GoodsAccountSet &set) {
            Database &db = *set.business;
            timedFillStep("branches and warehouses", [&db] {
                // Branches 1 and 2 and warehouse 1 are not inserted here, so the new account set
                // has to bring them. Three warehouses go to each branch: 4 to 6 belong to branch 2
                // and 13 to 15 to branch 5.
                for (int branch = 3; branch <= 5; ++branch)
                    db.exec(QStringLiteral("insert into 企业体系(autoid,shop) values (:b,:n)"),
                            {{"b", branch}, {"n", QStringLiteral("第%1分店").arg(branch - 1)}});
                for (int warehouse = 2; warehouse <= 15; ++warehouse)
                    db.exec(QStringLiteral("insert into 仓库资料(仓库编号,仓库名字,shopid) values "
                                           "(:w,:n,:b)"),
                            {{"w", warehouse},
                             {"n", QStringLiteral("仓库%1").arg(warehouse)},
                             {"b", (warehouse - 1) / 3 + 1}});
                // Rows inserted with explicit numbers do not advance a PostgreSQL sequence, so
                // without this step a later insert could be given a number already in use.
                SchemaBuilder::moveIdentitySequences(db);
            });
            QList<int> warehouses;
            for (int warehouse = 1; warehouse <= 15; ++warehouse)
                warehouses << warehouse;
            timedFillStep("goods", [&db] {
                fillGoods(db, kChainGoods);
                // Gives every tenth article stock limits, so that there are goods both with and
                // without them.
                db.exec(
                    QStringLiteral("update 商品资料 set 上限=50, 下限=5 where 商品编号 % 10 = 0"));
            });
            // No open items here, as the finance step writes them. The 100,000 customers and
            // 20,000 suppliers match the full-scale counts fillFinanceData draws its parties from.
            timedFillStep("customers and suppliers",
                          [&db] { fillPartners(db, 100000, 0, 20240611, 20000); });
            timedFillStep("employees", [&db] { fillEmployees(db); });
            FlowSpread spread;
            spread.warehouses = warehouses;
            spread.firstDay = QDate(2022, 1, 1);
            // The added 1 includes the last day: 1826 days, the same span that fillMoneyDocuments
            // uses.
            spread.days = int(spread.firstDay.daysTo(QDate(2026, 12, 31))) + 1;
            timedFillStep("goods flow",
                          [&] { fillGoodsFlow(db, flowRows, kChainGoods, 20240611, spread); });
            timedFillStep("stock from the flow", [&db] {
                // The stock of an article in a warehouse is the sum of its flow, so the two agree
                // from the start. This needs the flow to be complete.
                db.exec(
                    QStringLiteral("insert into 仓库库存(商品编号,仓库编号,数量) select 商品编号,"
                                   "进出仓,sum(进数量-出数量) from 商品流通表 group by 商品编号,"
                                   "进出仓"));
                // Reads the warehouse stock written just before. The coalesce gives 0 to an
                // article without any flow, where the sum would be null.
                db.exec(
                    QStringLiteral("update 商品资料 set 现有库存=coalesce((select sum(数量) from "
                                   "仓库库存 s where s.商品编号=商品资料.商品编号),0)"));
            });
            timedFillStep("daily flow totals", [&db] { RebuildFlowDaySummary(db); });
            timedFillStep("finance", [&db, scale] { fillFinanceData(db, scale); });
            timedFillStep("money documents", [&db, scale] { fillMoneyDocuments(db, scale); });
            timedFillStep("trade", [&db] { fillChainTrade(db, chainTradeScale()); });
            timedFillStep("daily sales, till and return totals",
                          [&db] { RebuildLineDaySummaries(db); });
            timedFillStep("stock value", [&db] { RebuildStockValue(db); });
        },
        qEnvironmentVariable(engine == Engine::SQLite ? "QOLN_BENCH_CHAIN_SQLITE"
                                                      : "QOLN_BENCH_CHAIN_PG"));
    // Set on each call, for a kept set as well. The clock stands at 2026-06-30, the date of
    // kChainBill, although the flow and money documents run on to the end of that year.
    set.session.setClock(QDateTime(QDate(2026, 6, 30), QTime(10, 0)));
    set.session.CurrentOperatorId = 1000;
    set.session.OperatorName = QStringLiteral("系统管理员");
    set.session.AllBranchesFlag = 1;
    set.session.CurrentBranchId = 1;
    set.session.CurrentBranchName = QStringLiteral("企业总部");
    set.session.MachineNo = 1;
    set.session.DefaultBankId = 1;
    set.session.DeploymentType = QStringLiteral("单机");
    return set;
}
