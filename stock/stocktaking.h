#pragma once

#include "common/report/print_document.h"
#include "core/data/dataset.h"
#include "stock/stock_documents.h"

#include <optional>

// The rules of the stocktaking window TWareGLfrm ("库存管理"): a count of one warehouse, each line
// the quantity found (数量) beside the stock the system held (现存数量) at the goods' cost
// (平均价). Its amount is the difference's value, 差价 = (数量 − 现存数量) × 平均价. A saved count
// moves nothing until it is applied, from the stamp or from the toolbar; an applied count is
// final. A branch has at most one count not applied.
class StocktakingRules : public StockDocumentRules {
public:
    StocktakingRules(Session &session, DataModule &dm, Messages &messages,
                     QObject *frameParent = nullptr);

    // The two ways of applying a count, each with its own texts and its own 更新 value.
    enum class ApplyPath { Stamp, Toolbar };
    // Sets the stock of the counted warehouse to the counted quantities (PostingService::
    // applyCount) with the header, in one transaction; told only after the commit.
    bool Apply(ApplyPath path);
    // The warehouse box changed: while editing, the lines go when the warehouse really
    // changed.
    void WarehouseChosen();
    // Whether the current count is applied (its stamp shows ygx, and b7 is disabled).
    bool applied() const;
    QString applyMarkPicture() const;

    // The warehouses a count sheet may list (the branch's): id and name.
    QList<QPair<int, QString>> SheetWarehouses();
    // "盘点表打印": the goods with stock in the warehouse, of the categories containing
    // `category`, by category and name, with an empty column for the quantity counted by hand.
    // Nothing, after telling the operator, without a warehouse.
    std::optional<PrintJob> CountSheet(int warehouse, const QString &category, bool preview);

    StatusNotes statusNotes() const override;
    // "新增" is refused while the branch has a count not applied.
    bool refusesNew(Messages &messages) override;
    void newDefaults(Dataset &header) override;
    std::optional<Refusal> validate(const Dataset &header, const Dataset &lines) override;
    bool refusesModify(Messages &messages, const Dataset &header) override;
    bool refusesDelete(Messages &messages, const Dataset &header) override;
    std::optional<Refusal> goodsRefused() override;
    void goodsChosen(LineEntry &entry) override;
    void newLineValues(Dataset &lines, const LineEntry &entry) override;
    Money lineAmount(const Dataset &line, const QString &priceColumn) override;
    void saving(Database &db, const Dataset &header, bool creating) override;
    QList<QPair<QString, QVariant>> printVariables(const Dataset &header) override;

private:
    bool refusesApplied(Messages &messages, const Dataset &header);
    int warehouse() const;

    int m_warehouse = 0; // the warehouse the lines were counted in
    Money m_recorded;    // the stock of the goods being entered, in that warehouse
    Dataset m_sheet;     // the rows of the count sheet printed last
};
