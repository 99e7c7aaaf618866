/*
 * Supplies the goods picker with categories and enabled goods, and turns the current row into
 * values for the document that asked. Begin stores the caller number, and that number later
 * decides both whether costs show at once and which boxes Pick fills. Category choice and text
 * search both go through runGoods, so they share one field list and one filter on disabled goods.
 * Pick only reads the current row and changes nothing.
 */
#include "masterdata/goods/goods_picker.h"

#include "common/login/rights.h"
#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "core/data/dialect.h"

namespace {

// What each caller's line panel takes from a picked row, in the order it fills its boxes.
struct CallerBoxes {
    int caller;
    // `cost` has no box of its own: Pick puts the average price into the returned goods alone,
    // while the other three flags fill a goods member and a box.
    bool category, origin, cost, note;
    const char *unitBox; // takes "件"
    bool price;          // e_price := 报价
    const char *focus;
};

// Pick returns nothing for a caller without a row here. Caller 3 gets E_tm, e_proname and "件" in
// e2, with the focus on e4; caller 6 gets E_tm, e_proname, e_type, e_cd, e_bz and "件" in e8, with
// the focus on e7.
constexpr CallerBoxes PickerCallers[] = {
    {1, true, true, true, true, nullptr, false, "e_quantity"},
    {2, true, true, false, false, nullptr, false, "e_quantity"},
    {3, false, false, true, false, "e2", false, "e4"},
    {4, true, true, false, false, nullptr, false, "e_quantity"},
    {5, true, true, false, false, nullptr, false, "e_quantity"},
    {6, true, true, false, true, "e8", false, "e7"},
    {7, true, true, false, false, nullptr, true, "e_quantity"},
};

HandBackValue intoBox(const char *box, const QVariant &value)
{
    return {HandBackValue::Into::Box, QString(), QString::fromLatin1(box), value};
}

} // namespace

GoodsPicker::GoodsPicker(Session &session, DataModule &dm, Messages &messages)
    : categories(dm.Connection1())
    , goods(dm.Connection1())
    , m_session(session)
    , m_dm(dm)
    , m_messages(messages)
{
}

void GoodsPicker::Begin(int caller)
{
    m_caller = caller;
    m_costShown = caller == 2 || caller == 4 || caller == 5;
    // Callers that show the cost at once get an empty list without a look at the operator's
    // rights; for the others the right decides.
    m_withheld = m_costShown
                     ? QStringList()
                     : WithheldWithoutRight(m_session, *m_dm.Connection1(), PurchasePriceRight,
                                            {QStringLiteral("进价"), QStringLiteral("平均价")});
    m_dm.RunSql(categories, QStringLiteral("select distinct 类别 from 商品资料 order by 类别"));
    categories.first();
    // With no category there is nothing to choose, so the goods are closed. Rows from an earlier
    // Begin would otherwise remain and could still be picked.
    if (categories.isEmpty())
        goods.close();
    else
        ChooseCategory(categories.asString(QStringLiteral("类别")));
}

// The filter on disabled goods is appended with "and", so `where` must not be empty and must not
// hold a bare "or": "a or b" would let disabled goods meeting a through.
void GoodsPicker::runGoods(const QString &where, const SqlParams &params, const QString &text,
                           bool selective)
{
    m_dm.OpenGoodsList(
        goods,
        QStringLiteral("商品编号,类别,品名,规格,现有库存,单位,报价,贵宾价,一级价,进价,"
                       "平均价,产地,保修备注,条码助记"),
        where + QStringLiteral(" and 停用=0"), params, text, selective);
    goods.first();
}

void GoodsPicker::ChooseCategory(const QString &category)
{
    // One category's goods are walked in name order along the category index.
    runGoods(QStringLiteral("类别=:cat"), {{"cat", category}}, {}, false);
}

void GoodsPicker::Search(const QString &text)
{
    // The search covers the whole goods table, not the category chosen on the left; "1=1" merely
    // gives runGoods a condition to append to.
    runGoods(QStringLiteral("1=1"), {}, text, true);
}

// Emptying the box runs no search, so the last rows stay. The search button calls Search directly
// and is not held back by either test.
void GoodsPicker::TextChanged(const QString &text)
{
    if (m_session.DeploymentType != QStringLiteral("互联网") && !text.isEmpty())
        Search(text);
}

// Only switching the cost on asks for the right; switching it off always succeeds. A refusal
// leaves m_costShown as it was.
bool GoodsPicker::ShowCost(bool shown)
{
    if (shown && !CheckRight(m_session, *m_dm.Connection1(), m_messages, PurchasePriceRight))
        return false;
    m_costShown = shown;
    return true;
}

std::optional<PickerHandBack> GoodsPicker::Pick() const
{
    const CallerBoxes *caller = nullptr;
    for (const CallerBoxes &entry : PickerCallers)
        if (entry.caller == m_caller)
            caller = &entry;
    if (!caller || !goods.isOpen() || goods.isEmpty())
        return std::nullopt;
    PickerHandBack back;
    PickedGoods &g = back.goods;
    g.id = goods.asInt(QStringLiteral("商品编号"));
    g.name = goods.asString(QStringLiteral("品名"));
    // Boxes are appended in the order in which the document fills them, so the blocks below must
    // keep their sequence.
    back.boxes << intoBox("E_tm", QString::number(g.id)) << intoBox("e_proname", g.name);
    if (caller->category) {
        g.category = goods.asString(QStringLiteral("类别"));
        back.boxes << intoBox("e_type", g.category);
    }
    if (caller->origin) {
        g.origin = goods.asString(QStringLiteral("产地"));
        back.boxes << intoBox("e_cd", g.origin);
    }
    if (caller->cost)
        g.averagePrice = goods.asMoney(QStringLiteral("平均价"));
    if (caller->note) {
        g.note = goods.asString(QStringLiteral("保修备注"));
        back.boxes << intoBox("e_bz", g.note);
    }
    if (caller->unitBox)
        back.boxes << intoBox(caller->unitBox, QStringLiteral("件"));
    if (caller->price) {
        g.quotationPrice = goods.asMoney(QStringLiteral("报价"));
        back.boxes << intoBox("e_price", QVariant::fromValue(g.quotationPrice));
    }
    back.focus = QString::fromLatin1(caller->focus);
    return back;
}
