/*
 * Turns what the operator puts in the line panel into document lines. Typed text searches the
 * goods dataset of the data module; a match, a picker's result or a quick editor's result then
 * goes through applyPicked and NameChanged, which fill the one m_entry with price, unit and ratio.
 * AddLine checks that entry against the kind's rules, the hooks and the column rules before it
 * writes to m_lines, and blanks it afterwards. An empty entry name means that no goods is chosen,
 * and several steps branch on it. Many refusals also leave in m_focus the name of the box the
 * operator should return to.
 */
#include "common/frame/document_frame.h"

#include "common/frame/document_frame_boxes.h"
#include "common/routines/data_module.h"
#include "core/data/db_error.h"
#include "core/data/field_format.h"
#include "core/data/sql_name.h"

// The document frame's line panel and lines: the goods lookup, units, adding, changing and
// deleting lines, and their totals.

// ---- 4. Goods lookup -------------------------------------------------------------------

Dataset &DocumentFrame::matches()
{
    return m_dm.Q_foundpro;
}

// True means that the hook refused and the operator has been told, so the callers stop before any
// search or picker. Only the goods text is cleared; the other boxes keep their values.
bool DocumentFrame::goodsRefused()
{
    const std::optional<Refusal> refusal = m_hooks.goodsRefused();
    if (!refusal)
        return false;
    m_messages.Inform(refusal->message, QStringLiteral("操作提示!"));
    m_entry.goods.clear();
    m_focus = refusal->focus;
    emit entryChanged();
    return true;
}

void DocumentFrame::GoodsTyped(const QString &text)
{
    // The entry follows the box even when the search below is skipped. Equal text is left alone,
    // because goodsBoxEdited would otherwise drop the goods already picked.
    if (text != m_entry.goods)
        goodsBoxEdited(text);
    // On an internet connection every key would be a round trip: there only Enter searches.
    if (text.isEmpty() || !editing() || goodsRefused() ||
        m_session.DeploymentType == QStringLiteral("互联网"))
        return;
    m_dm.SearchProducts(text);
    // The search runs for each accepted text, but the signal goes out only on the change from
    // hidden to shown.
    if (!m_matchesShown) {
        m_matchesShown = true;
        emit matchesShownChanged(true);
    }
}

void DocumentFrame::goodsBoxEdited(const QString &text)
{
    const bool picked = !m_entry.name.isEmpty();
    m_entry.goods = text;
    if (!picked)
        return; // what the operator typed beside the box waits for the goods
    if (text.isEmpty()) {
        // Emptied: the panel starts again, as after a line.
        m_entry.name.clear();
        // With the name empty, NameChanged replaces the whole entry, so quantity and remark go
        // too, unlike in the case of another text below.
        NameChanged();
        return;
    }
    // Another text no longer names the picked goods: a line never takes one goods' number with
    // another's name, unit and price. Quantity and remark stay for the goods picked next.
    LineEntry typed;
    // The name of the new entry stays empty, so the next keys take the early return above. With
    // goods 15 picked, typing 152 leaves the text 152, no name, no unit and a zero price.
    typed.goods = text;
    typed.quantity = m_entry.quantity;
    typed.note = m_entry.note;
    typed.price = MoneyEntryText(Money());
    m_entry = typed;
    emit entryChanged();
}

// Enter has two meanings. On an internet connection it searches and shows the list, and picking is
// done from the list itself. Otherwise the list has been filled while typing, and Enter takes its
// current row or, with nothing found, opens the quick editor if the kind has one.
void DocumentFrame::GoodsEnter(const QString &text)
{
    if (text.isEmpty() || !editing() || goodsRefused())
        return;
    if (m_session.DeploymentType == QStringLiteral("互联网")) {
        m_dm.SearchProducts(text);
        m_matchesShown = true;
        emit matchesShownChanged(true);
        return;
    }
    // Hiding the list does not empty Q_foundpro, so rows of an earlier search may still be there.
    // Enter must not pick one the operator cannot see.
    if (!m_matchesShown)
        return;
    if (!m_dm.Q_foundpro.isEmpty())
        PickMatch();
    else if (m_kind.quickEditorMode != 0)
        OpenQuickEditor();
}

// Takes the dataset's current row, so the cursor of Q_foundpro decides which goods is picked. A
// closed or empty result changes nothing.
void DocumentFrame::PickMatch()
{
    Dataset &found = m_dm.Q_foundpro;
    if (!found.isOpen() || found.isEmpty())
        return;
    PickedGoods goods;
    goods.id = found.asInt(QStringLiteral("商品编号"));
    goods.name = found.asString(QStringLiteral("品名"));
    goods.category = found.asString(QStringLiteral("类别"));
    goods.origin = found.asString(QStringLiteral("产地"));
    applyPicked(goods);
}

// Does nothing when the list is already hidden, so applyPicked and resetEntry can call it without
// asking first.
void DocumentFrame::HideMatches()
{
    if (!m_matchesShown)
        return;
    m_matchesShown = false;
    emit matchesShownChanged(false);
}

void DocumentFrame::OpenGoodsPicker()
{
    if (!editing() || !m_picking || goodsRefused())
        return;
    // Windows without a goods picker of their own (the stock documents) open the quick goods
    // editor from the goods box's button, as Enter on an unknown text does.
    if (m_kind.goodsPickerMode == 0) {
        if (m_kind.quickEditorMode != 0)
            OpenQuickEditor();
        return;
    }
    // The mode stands in the session only while the picker runs and is back at 0 before the goods
    // is applied. A picker left without a choice returns no value, and the entry stays as it was.
    m_session.FormMode = m_kind.goodsPickerMode;
    const std::optional<PickedGoods> goods = m_picking->pickGoods(m_kind.goodsPickerMode);
    m_session.FormMode = 0;
    if (goods)
        applyPicked(*goods);
}

void DocumentFrame::OpenQuickEditor()
{
    if (!editing() || !m_picking || !checkRight(QuickGoodsEditRight))
        return;
    // The editor also receives the text of the goods box, so that an unknown goods can be entered
    // starting from what was typed.
    m_session.ProductPickerMode = m_kind.quickEditorMode;
    if (const std::optional<PickedGoods> goods =
            m_picking->editGoods(m_kind.quickEditorMode, m_entry.goods))
        applyPicked(*goods);
}

// The list, the picker and the quick editor all end here. The fields must be set before
// NameChanged, which looks up price and unit by the entry's goods number.
void DocumentFrame::applyPicked(const PickedGoods &goods)
{
    // The number replaces the search text in the box; the entry gets the goods' id in no other
    // place here.
    m_entry.goods = QString::number(goods.id);
    m_entry.name = goods.name;
    m_entry.category = goods.category;
    m_entry.origin = goods.origin;
    m_entry.note = goods.note;
    m_entry.cost = goods.averagePrice;
    NameChanged();
    m_focus = m_kind.pickedFocus;
    HideMatches();
}

// Brings the rest of the entry in line with its name: empty blanks everything, otherwise price and
// unit are loaded for the goods. Call it after each change of the picked goods, since it also
// sends entryChanged.
void DocumentFrame::NameChanged()
{
    if (m_entry.name.isEmpty()) {
        m_entry = LineEntry{};
        m_entry.price = MoneyEntryText(Money());
        m_hooks.entryCleared(m_entry);
    } else {
        // The load leaves its result in the session, so ProductBuyPrice is read only after a
        // successful load; otherwise it could belong to another goods. Without a cost the price is
        // zero.
        m_entry.price = MoneyEntryText(
            m_dm.LoadProductCost(m_entry.goodsId()) ? m_session.ProductBuyPrice : Money());
        if (m_dm.LoadUnitPrice(m_entry.goodsId())) {
            m_entry.unit = m_session.ScratchText2;
            m_entry.unitId = m_session.UnitPriceId;
            m_entry.unitRatio = m_session.UnitRatio;
        } else {
            // The unit of the goods before must not remain. The empty unit also makes addLine
            // refuse the line.
            m_entry.unit.clear();
            m_entry.unitId = 0;
            m_entry.unitRatio = Money();
        }
        // The hook comes after the defaults and before the signal, so what it changes in the entry
        // is what the boxes show.
        m_hooks.goodsChosen(m_entry);
    }
    emit entryChanged();
}

// Looks the unit up by its name among the price rows of the entry's goods. If the goods has no
// such unit, the result is false and the entry is untouched. No entryChanged goes out from here.
bool DocumentFrame::ChooseUnit(const QString &unit)
{
    QSqlQuery row = m_dm.Connection1()->exec(
        QStringLiteral("select 编号,销售价,比例 from 商品价格 where 商品编号=:a and 单位=:b"),
        {{"a", m_entry.goodsId()}, {"b", unit}});
    if (!m_dm.Connection1()->next(row))
        return false;
    m_entry.unit = unit;
    m_entry.unitId = row.value(0).toInt();
    m_entry.unitRatio = Money::fromSql(row.value(2));
    // Without unitPriceGoodsColumn the unit's own sale price counts; with it, the named goods
    // price is multiplied by the unit's ratio.
    m_entry.price = MoneyEntryText(
        m_kind.unitPriceGoodsColumn.isEmpty()
            ? Money::fromSql(row.value(1))
            : GoodsPriceForUnit(m_kind.unitPriceGoodsColumn, m_entry.goodsId(), m_entry.unitId));
    return true;
}

// The join ties the unit row to the goods, so a unit of another goods finds no row and gives zero.
// A column name cannot be bound as a value and goes into the text through SqlName.
Money DocumentFrame::GoodsPriceForUnit(const QString &goodsColumn, int goods, int unit) const
{
    QSqlQuery row = m_dm.Connection1()->exec(
        // A missing or non-positive ratio counts as 1, as in the postings.
        QStringLiteral("select g.%1,coalesce(case when p.比例>0 then p.比例 end,1) from 商品资料 "
                       "g inner join 商品价格 p on p.商品编号=g.商品编号 where g.商品编号=:g and "
                       "p.编号=:u")
            .arg(SqlName(goodsColumn)),
        {{"g", goods}, {"u", unit}});
    if (!m_dm.Connection1()->next(row))
        return {};
    // A goods price of 2.50 and a ratio of 12 give 30.00; with a ratio of 0 or null the factor is
    // 1 and the price stays 2.50.
    return Money::fromSql(row.value(0)).times(Money::fromSql(row.value(1)));
}

// Gives the row of the first line with the entry's goods, or -1. If the kind has a unit column,
// the unit must match too, so one goods in two units makes two lines.
int DocumentFrame::sameGoodsLine() const
{
    for (int row = 0; row < m_lines->recordCount(); ++row) {
        if (m_lines->valueAt(row, QStringLiteral("商品编号")).toInt() == m_entry.goodsId() &&
            (m_kind.unitColumn.isEmpty() ||
             m_lines->valueAt(row, m_kind.unitColumn).toInt() == m_entry.unitId))
            return row;
    }
    return -1;
}

void DocumentFrame::resetEntry()
{
    // Clearing the name is enough, since NameChanged then blanks the whole entry.
    m_entry.name.clear();
    NameChanged();
    HideMatches();
}

// ---- 5, 6, 7. Lines --------------------------------------------------------------------

bool DocumentFrame::Guarded(const std::function<void()> &step)
{
    // The result says only that the step ended without an exception, not that it succeeded. A step
    // with an answer of its own passes it out through a captured variable, as AddLine and Save do.
    try {
        step();
        return true;
    } catch (const DatasetAbort &) {
        return false; // the refusing hook has told the operator why
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return false;
    }
}

bool DocumentFrame::AddLine()
{
    bool added = false;
    Guarded([&] { added = addLine(); });
    return added;
}

bool DocumentFrame::RefusesEntryValues(Money quantity, Money price)
{
    const auto refused = [this](const QString &column, const QVariant &value, const QString &box) {
        const std::optional<QString> refusal =
            m_lines->columnRule(column).refusal(value, m_lines->displayLabel(column));
        if (refusal) {
            m_messages.ShowInfo(*refusal);
            m_focus = box;
        }
        return refusal.has_value();
    };
    // The second check runs only if the first passes, so the operator gets one message and the
    // focus goes to the box it is about.
    if (refused(QStringLiteral("数量"), QVariant::fromValue(quantity),
                DocumentFrameBoxes::QuantityBox) ||
        refused(m_kind.priceColumn, QVariant::fromValue(price), DocumentFrameBoxes::PriceBox))
        return true;
    // Quantity and price can each fit their column while their product does not, so the amount is
    // checked separately.
    if (!LineAmount(quantity, price)) {
        m_messages.ShowInfo(AmountOutOfRangeText());
        m_focus = DocumentFrameBoxes::PriceBox;
        return true;
    }
    return false;
}

// The two flags work apart. With both off, 0 is refused and -2 passes; with both on, 0 passes and
// -2 is refused.
bool DocumentFrame::QuantityRefused(Money quantity) const
{
    return (quantity.isZero() && !m_kind.zeroQuantityAllowed) ||
           (quantity < Money() && m_kind.positiveQuantities);
}

bool DocumentFrame::linesRefuseQuantity()
{
    if (!m_kind.positiveQuantities)
        return false;
    for (int row = 0; row < m_lines->recordCount(); ++row) {
        if (QuantityRefused(Money::fromSql(m_lines->valueAt(row, QStringLiteral("数量"))))) {
            // The cursor goes to the first refused line, so the message has a visible target.
            m_lines->setRecNo(row);
            m_messages.ShowInfo(m_kind.texts.noQuantity);
            return true;
        }
    }
    return false;
}

// The checks run from the entry itself to the lines already there, and nothing is written to
// m_lines before they have passed.
bool DocumentFrame::addLine()
{
    if (!editing() || !m_lines->isOpen())
        return false;
    if (!m_entry.name.isEmpty() && !m_hooks.confirmLine(m_entry, m_focus))
        return false;
    if (m_entry.name.isEmpty())
        m_focus = DocumentFrameBoxes::GoodsBox; // the unit check below refuses
    // Empty or unreadable text counts as zero. Rounding comes before the check, so 0.004 becomes 0
    // and is refused where zero is not allowed.
    const Money quantity = Money::parse(m_entry.quantity).value_or(Money()).rounded(2);
    if (QuantityRefused(quantity)) {
        m_messages.ShowInfo(m_kind.texts.noQuantity);
        m_focus = DocumentFrameBoxes::QuantityBox;
        return false;
    }
    if (const std::optional<QString> focus = m_hooks.refusesEntry(m_messages, m_entry)) {
        m_focus = *focus;
        return false;
    }
    if (m_entry.unit.isEmpty()) {
        m_messages.ShowInfo(DocumentFrameBoxes::UnitMissing);
        m_focus = DocumentFrameBoxes::GoodsBox;
        return false;
    }
    const Money price = Money::parse(m_entry.price).value_or(Money());
    if (RefusesEntryValues(quantity, price))
        return false;
    // Three ways: Allowed skips the search and appends, Refused stops at a line found, and any
    // other setting adds to that line.
    const int sameLine = m_kind.sameGoods == SameGoods::Allowed ? -1 : sameGoodsLine();
    if (m_kind.sameGoods == SameGoods::Refused && sameLine >= 0) {
        m_messages.ShowInfo(m_kind.texts.sameGoods);
        resetEntry();
        m_focus = DocumentFrameBoxes::GoodsBox;
        return false;
    }
    if (const std::optional<QString> focus = m_hooks.refusesLine(m_messages, m_entry)) {
        m_focus = *focus;
        emit entryChanged();
        return false;
    }
    try {
        if (sameLine >= 0) {
            m_lines->setRecNo(sameLine);
            m_lines->edit();
            // Only the quantity of the existing line changes: 3 in the line and 2 in the entry
            // give 5, at the line's own price.
            m_lines->setValue(
                QStringLiteral("数量"),
                QVariant::fromValue(m_lines->asMoney(QStringLiteral("数量")) + quantity));
            m_lines->post();
            resetEntry();
            m_focus = DocumentFrameBoxes::GoodsBox;
            return true;
        }
        m_lines->append();
        m_lines->setValue(m_kind.posting.lineNumberColumn, number());
        m_lines->setValue(QStringLiteral("商品编号"), m_entry.goodsId());
        m_lines->setValue(QStringLiteral("数量"), QVariant::fromValue(quantity));
        if (!m_kind.unitColumn.isEmpty())
            m_lines->setValue(m_kind.unitColumn, m_entry.unitId);
        m_lines->setValue(m_kind.priceColumn, QVariant::fromValue(price));
        // The kind's own columns come after the common ones and before the post, so the line is
        // written once, complete.
        m_hooks.newLineValues(*m_lines, m_entry);
        m_lines->post();
    } catch (const DatasetAbort &) {
        return false;
    } catch (const std::exception &error) {
        // Takes back the half-filled line. Left in editing, it would make save refuse the whole
        // document.
        m_lines->cancel();
        m_messages.ShowError(error);
        return false;
    }
    resetEntry();
    m_focus = DocumentFrameBoxes::GoodsBox;
    return true;
}

// Reports whether the change took; undoing it is left to the caller, as PostLineEdit does with
// cancel.
bool DocumentFrame::changeLines(const std::function<void()> &change)
{
    try {
        change();
    } catch (const DatasetAbort &) {
        return false; // the refusing hook has told the operator why
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return false;
    }
    return true;
}

// False also means that no line was being edited, so a caller who must tell that from a refusal
// asks isEditing first.
bool DocumentFrame::PostLineEdit()
{
    if (!m_lines->isEditing())
        return false;
    const bool refused =
        m_kind.positiveQuantities && QuantityRefused(m_lines->asMoney(QStringLiteral("数量")));
    if (refused)
        m_messages.ShowInfo(m_kind.texts.noQuantity);
    if (!refused && changeLines([this] { m_lines->post(); }))
        return true;
    // A change refused (here or by the kind's own line rule) is undone, so that the cell shows
    // the stored line again, as the totals do.
    m_lines->cancel();
    return false;
}

bool DocumentFrame::DeleteLine()
{
    if (!editing() || IsEmptyData(m_messages, *m_lines))
        return false;
    // The guard's true means that the line must stay.
    if ((m_kind.serialNumbers || m_kind.serialLineGuard) &&
        m_dm.Guards().SerialLineGuard(m_messages, number(),
                                      m_lines->asInt(QStringLiteral("商品编号"))))
        return false;
    return changeLines([this] { m_lines->remove(); });
}

DocumentFrame::Totals DocumentFrame::totals() const
{
    Totals totals;
    if (!m_lines->isOpen())
        return totals;
    // While lines are still to be fetched, a sum over the rows at hand would be too small, so the
    // stored totals are used, with the amount from the header.
    if (m_storedTotals && m_lines->canFetchMore()) {
        totals = *m_storedTotals;
        totals.amount = Money::fromSql(m_header->value(m_kind.amountColumn));
        return totals;
    }
    const ColumnRule money = ColumnRule::money();
    for (int row = 0; row < m_lines->recordCount(); ++row) {
        try {
            const Money amount = Money::fromSql(m_lines->valueAt(row, QStringLiteral("小计")));
            totals.quantity += Money::fromSql(m_lines->valueAt(row, QStringLiteral("数量")));
            totals.amount += amount;
            // The line's amount is checked as well as the running sum, because a negative sum
            // before it could hide an amount that is too large by itself.
            if (!money.holds(amount) || !money.holds(totals.amount)) {
                totals.refusal = AmountOutOfRangeText();
                return totals;
            }
        } catch (const std::exception &) {
            totals.refusal =
                QStringLiteral("第%1行的数量、价格或金额无法读取或超出范围，请修改或删除这一行!")
                    .arg(row + 1);
            return totals;
        }
        // Counted only after the line has passed: if the third line is refused, lines is 2. The
        // sums are then partial, and callers ask usable() before using them.
        ++totals.lines;
    }
    return totals;
}
