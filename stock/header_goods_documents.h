#pragma once

#include "common/frame/finder.h"
#include "stock/stock_documents.h"

// The header of a split or an assembly: the goods split or made, its quantity and cost, and the
// texts that name them. The two documents are twins.
struct HeaderGoodsSide {
    const char *warehouse, *date, *goods, *quantity; // header columns
    const char *noun;                                // 拆分 or 装配
    int finderCaller;
    const char *checks[7];                // CheckHeader's messages, in order
    const char *goodsFirst;               // the goods box used before the header goods is chosen
    const char *linesNote, *quantityNote; // status panes
    const char *title;                    // print title after the company name
    bool clearsStatusPanes;               // the panes are emptied when the window closes
};
const HeaderGoodsSide &SplitSide();
const HeaderGoodsSide &AssemblySide();

// What the header goods box shows besides the name, from 商品资料 (sizeModel is 规格).
struct HeaderGoodsInfo {
    QString name, category, sizeModel, unit, origin;
    Money stock, average;
};

// The rules of the splitting window TSellPF_frm ("产品拆零管理") and of its twin, the assembling
// window TYsellpffrm ("产品组合装配"): one goods of the header split into the lines, or the
// lines assembled into it. From 新增 or 修改 until 确定 or 取消 a new header goods brings its
// 平均价 as 成本价格 (the cost flag); an assembly's cost then follows its lines.
class HeaderGoodsRules : public StockDocumentRules {
public:
    HeaderGoodsRules(Session &session, DataModule &dm, Messages &messages,
                     const HeaderGoodsSide &side, const DocumentDescriptor &kind,
                     QObject *frameParent);

    const HeaderGoodsSide &side() const { return m_side; }
    bool costFlag() const { return m_costFlag && m_frame->editing(); }
    // The header goods chosen by typing or from a list: written into the header, its cost
    // following while the cost flag is up.
    void ChooseHeaderGoods(int goods);
    // The goods whose barcode is the text or whose name or mnemonic contains it, as the goods box
    // finds them (into DataModule::Q_foundpro); false for an empty text.
    bool SearchHeaderGoods(const QString &text);
    // The finder's pick for the header goods, while editing: goods and its 平均价 as cost.
    bool ApplyFinderPick(const FinderPick &pick);
    // The header goods of the shown document; nothing when none is chosen or it is gone.
    std::optional<HeaderGoodsInfo> headerGoods() const;
    // 合共金额: the header goods' value, 数量 × 成本价格.
    Money headerValue() const;
    // The remark is read-only while a document is modified.
    bool remarkReadOnly() const { return m_frame->editState() == EditState::Modify; }
    StatusNotes statusNotes() const override;

    void newDefaults(Dataset &header) override;
    bool refusesModify(Messages &messages, const Dataset &header) override;
    std::optional<Refusal> goodsRefused() override;
    std::optional<Refusal> validate(const Dataset &header, const Dataset &lines) override;
    std::optional<bool> askToSave(Messages &messages, const Dataset &header,
                                  bool creating) override;
    QString subject(const Dataset &header) override;
    QList<QPair<QString, QVariant>> printVariables(const Dataset &header) override;

protected:
    QString column(const char *name) const { return QString::fromUtf8(name); }

    const HeaderGoodsSide &m_side;
    bool m_costFlag = false;
};

class SplitRules : public HeaderGoodsRules {
public:
    SplitRules(Session &session, DataModule &dm, Messages &messages,
               QObject *frameParent = nullptr);

    // The value question when the lines are worth less than the goods split.
    std::optional<bool> askToSave(Messages &messages, const Dataset &header,
                                  bool creating) override;
};

class AssemblyRules : public HeaderGoodsRules {
public:
    AssemblyRules(Session &session, DataModule &dm, Messages &messages,
                  QObject *frameParent = nullptr);

    // While the cost flag is up and the lines' total and 组装数量 are not 0: 成本价格 := total ÷
    // 组装数量, to four decimals. Called when either changes.
    void RecomputeCost();
};
