#pragma once

#include "common/frame/document_kind.h"
#include "common/report/print_document.h"
#include "common/routines/messages.h"
#include "core/data/dataset.h"
#include "masterdata/goods/goods_entry_rules.h"

#include <QStringList>

#include <optional>

class DataModule;
struct FinderPick;
struct Session;

// The goods register "商品管理" (Tproglfrm) without its widgets: the goods list and its
// searches, new / modify / copy / delete, the checks and the save with the default-unit row,
// the pack goods' ratio and the log in one transaction, the name helpers and the pack/loose
// link. The window binds its boxes to the fields of `Qpro` and shows what this class decides.
class GoodsRegister : public GoodsEntryRules {
public:
    enum class EditState { Browse = 0, New = 1, Modify = 2 };       // GoodsEditState
    enum class TextSearch { NameOrCode, Remark, GuigeOrNumber };    // c1, c2, c3
    enum class ListSearch { NegativeStock, Disabled, All, Linked }; // c_5, c_6, c_7, c_8

    GoodsRegister(Session &session, DataModule &dm, Messages &messages);

    // FormShow: the newest 50 enabled goods and the drop-down lists.
    void Open();

    // The list's cost columns, withheld from an operator without PurchasePriceRight (known
    // from Open on): the grid, its exports and the prints leave them out.
    const QStringList &withheldFields() const { return m_withheld; }

    EditState editState() const { return m_state; }
    bool editing() const { return m_state != EditState::Browse; }
    Money stockAtEdit() const { return m_stockAtEdit; }
    // "全部商品(包括停用商品)": the list shows disabled goods too.
    bool showsDisabled() const { return !Qpro.filtered(); }

    // Searches; each refuses while an entry is open. xp1: nothing for an empty text.
    bool Search(TextSearch kind, const QString &category, const QString &text);
    bool ChooseCategory(const QString &category);
    bool SearchList(ListSearch kind, const QString &category, const QString &text);
    // Any key in the search box while an entry is open is refused with a message.
    bool RefuseSearchWhileEditing();

    // b2 / b3 while browsing, b3 while editing, b2 while editing.
    bool New();
    bool Modify();
    void Cancel();
    // ValidateGoods, the questions, then everything in one transaction. The box to focus
    // after a refusal is in focus().
    bool Save();
    bool CopyAndAdd(); // XPButton1
    bool Delete();     // b4
    bool CanClose();

    // b6: batch edit mode on or off; refused silently while an entry is open. While it is on
    // the list's cells are typed into and New, Modify, copy-and-add and the batch mnemonics
    // refuse; turning it off first saves the row typed into.
    bool ToggleBatchEdit();
    bool batchEditing() const { return m_batch; }
    // The row typed into in batch mode is saved as "修改" saves an entry: ValidateGoods, then the
    // row, its default-unit row, the pack goods' ratio and the log row in one transaction. A
    // refused row stays in edit (false, after telling the operator). True when nothing waits.
    bool FinishBatchRow();
    // Esc in the list: the row typed into goes back to what is stored.
    void CancelBatchRow();

    // b11 (right 205): 平均价 := 进价 for every listed row (the filter included), each with
    // its default-unit row, in one transaction.
    bool BatchAveragePrice();
    // MenuItem2 (right 11): mnemonics from the current row to the end, each given to every
    // goods of that name, in one transaction.
    bool BatchMnemonics();

    // The print menu: the price list and the goods list need right 235, the labels none; each
    // previews the listed goods as "商品基本资料" and "报价商品资料" with the common printing
    // variables. Nothing while the list is empty.
    enum class GoodsPrint { PriceList, GoodsList, Labels }; // phoneEdit, MenuItem83, MenuItem1
    static constexpr int PrintRight = 235;                  // also the export "商品资料"
    std::optional<PrintJob> PrintJobFor(GoodsPrint kind) const;
    // The right of a print job (0: none needed), told when missing.
    bool MayPrint(int right);

    // b10 "IT商品库大全" (right 24) opens the online goods library; the button stays hidden.
    bool MayOpenLibrary();

    // Name helpers: every change of the name box while editing (mnemonic when "自动", the
    // similar-goods list); true when that list has rows to show.
    bool NameChanged(const QString &name);
    void RecomputeMnemonic(); // RzBitBtn1
    void TakeSimilarName();   // double click in g5

    // The pack/loose link of the goods shown.
    bool MayPickLink() const { return editing(); } // XPButton2 opens finder 17
    bool ConfirmLink();                            // b15
    bool RemoveLink();                             // b16

    // The entry as the checks read it.
    GoodsEntry entry() const;

private:
    bool refuse(const char *message);
    bool refusedWhileEditing();
    void runList(const QString &where, const SqlParams &params, const QString &order);
    // A goods list of the searches, read page by page (DataModule::OpenGoodsList).
    void listPaged(const QString &where, const SqlParams &params, const QString &text = {},
                   bool selective = true);
    QString categoryHead(const QString &category, SqlParams &params) const;
    bool entryOpen() const override { return editing(); }
    void finishSave(int goodsId);
    // ValidateGoods; a refusal is told and names the box to focus.
    bool refusedByChecks(const GoodsEntry &e);
    // The row, its default-unit row, the pack goods' ratio and the log row in one transaction;
    // the goods' number.
    int writeEntry(const GoodsEntry &e);
    void reopenLookups();

    EditState m_state = EditState::Browse;
    QStringList m_withheld;
    Money m_stockAtEdit;
    bool m_batch = false;
    // Set while this class posts the list's rows: a batch-mode post from anywhere else (a move
    // of the dataset) would skip the checks and the default-unit row, so it is refused.
    bool m_writing = false;
};
