#pragma once

#include "common/frame/document_frame.h"
#include "common/routines/data_module.h"
#include "tests/support/recorded_messages.h"
#include "tests/support/test_databases.h"
#include "tests/support/test_documents.h"

#include <QQueue>

// A document kind made for the tests: a goods receipt into the header's warehouse that owes
// its supplier (a payable), with serial numbers and quick settlement. Its tables are made by
// the fixture, its hooks check a partner and can refuse a change.
inline const QString kTestHeader = QStringLiteral("测试单主表");
inline const QString kTestLines = QStringLiteral("测试单明细");

inline DocumentDescriptor testDocumentKind()
{
    DocumentDescriptor kind;
    kind.windowClass = QStringLiteral("TTestfrm");
    kind.posting = testPostingKind(kTestHeader, kTestLines, QStringLiteral("采购进仓"), 90102,
                                   QStringLiteral("贷"));
    kind.numberPrefix = QStringLiteral("J");
    kind.dateColumns = {QStringLiteral("日期")};
    kind.operatorColumn = QStringLiteral("开单人员");
    kind.partnerColumn = QStringLiteral("客户编号");
    kind.partnerTable = QStringLiteral("Zorvik_客户资料");
    kind.partnerListSql = QStringLiteral("select 名称 from Zorvik_客户资料 order by 名称");
    kind.rights = {7, 8, 9, 10, 58};
    DocumentTexts &texts = kind.texts;
    texts.caption = QStringLiteral("测试进仓");
    texts.newQuestion = QStringLiteral("是否新增测试单-");
    texts.modifyQuestion = QStringLiteral("是否修改测试单-");
    texts.newSuccess = QStringLiteral("新增测试单成功!");
    texts.modifySuccess = QStringLiteral("修改测试单成功!");
    texts.logNew = QStringLiteral("新增测试单-");
    texts.logModify = QStringLiteral("修改测试单-");
    texts.logDelete = QStringLiteral("删除测试单-");
    texts.noLines = QStringLiteral("请输入测试商品!");
    texts.noQuantity = QStringLiteral("请输入进货商品数量!");
    texts.settled = QStringLiteral("本测试单已结清款项，操作取消~！");
    texts.title = QStringLiteral("测试进仓单");
    kind.moneyBearing = true;
    kind.serialNumbers = true;
    kind.settleMode = 4;
    kind.settleAmountColumn = QStringLiteral("贷款");
    kind.goodsPickerMode = 2;
    kind.quickEditorMode = 2;
    kind.printFormats = {{QStringLiteral("测试单"), QStringLiteral("测试单"),
                          QStringLiteral("测试明细"), QStringLiteral("测试主表")}};
    return kind;
}

class TestDocumentHooks : public DocumentHooks {
public:
    std::optional<Refusal> validate(const Dataset &header, const Dataset &) override
    {
        if (header.asInt(QStringLiteral("客户编号")) == 0)
            return Refusal{QStringLiteral("请选择供货商!"), QStringLiteral("a1")};
        return std::nullopt;
    }
    bool refusesModify(Messages &messages, const Dataset &) override
    {
        if (refuse)
            messages.ShowInfo(QStringLiteral("本单据已完成,不能修改!"));
        return refuse;
    }
    void saved(const QString &number) override { savedNumbers << number; }
    // What happens to the network while a save runs, after its first statements.
    void saving(Database &, const Dataset &, bool) override
    {
        if (onSaving)
            onSaving();
    }
    // A line check that meets a stored value it cannot read (an older version's stock row).
    std::optional<QString> refusesLine(Messages &, LineEntry &) override
    {
        if (unreadableStock)
            Money::fromSql(QStringLiteral("922337203785477"));
        return std::nullopt;
    }

    bool refuse = false;
    bool unreadableStock = false;
    QStringList savedNumbers;
    std::function<void()> onSaving;
};

// Answers the goods picker and the quick goods editor from a script.
class ScriptedGoodsPicking : public GoodsPicking {
public:
    explicit ScriptedGoodsPicking(Session &session)
        : m_session(session)
    {
    }
    std::optional<PickedGoods> pickGoods(int pickerMode) override
    {
        asked << QStringLiteral("picker %1 mode %2").arg(pickerMode).arg(m_session.FormMode);
        return picks.isEmpty() ? std::nullopt : std::optional(picks.dequeue());
    }
    std::optional<PickedGoods> editGoods(int editorMode, const QString &typed) override
    {
        asked << QStringLiteral("editor %1 %2").arg(editorMode).arg(typed);
        return picks.isEmpty() ? std::nullopt : std::optional(picks.dequeue());
    }

    QQueue<PickedGoods> picks;
    QStringList asked;

private:
    Session &m_session;
};

// An account set with the test kind's tables and their scratch twins, two goods (the first
// with a default unit), a supplier and an operator 1001 with only the rights a test grants.
class TestDocumentFixture {
public:
    void makeAccountSet(Engine engine)
    {
        business = openTestAccountSet(engine);
        local = openEmptyDatabase(Engine::SQLite);
        createTestDocumentTables(*business, kTestHeader, kTestLines);
        createTestDocumentTables(*local, kTestHeader, kTestLines);
        business->exec(QStringLiteral(
            "insert into 商品资料(商品编号,品名,类别,产地,进价,单位,条码助记) values "
            "(1,'螺丝','五金','深圳',2.5,'个','LS'),(2,'螺母','五金','东莞',1,'个','LM')"));
        business->exec(QStringLiteral("insert into 商品价格(编号,商品编号,单位,比例,默认单位) "
                                      "values (11,1,'个',1,1),(12,1,'盒',10,0)"));
        business->exec(QStringLiteral("insert into Zorvik_客户资料(编号,名称) values "
                                      "(7,'甲公司'),(8,'乙''s 100%')"));
        business->exec(QStringLiteral("insert into 操作员(编号,操作员) values (1001,'张三')"));
        session.setClock(QDateTime(QDate(2024, 6, 11), QTime(10, 0)));
        session.DeploymentType = QStringLiteral("单机");
        session.CompanyName = QStringLiteral("测试公司");
        login(1000);
        dm = std::make_unique<DataModule>(session, business, local);
        dm->Q_Product.open();
    }
    void login(int operatorId)
    {
        session.CurrentOperatorId = operatorId;
        session.OperatorName =
            operatorId == 1000 ? QStringLiteral("系统管理员") : QStringLiteral("张三");
    }
    void grant(std::initializer_list<int> rights)
    {
        for (int right : rights)
            business->exec(QStringLiteral("insert into gyqxmx(gyno,qxno) values (1001,:r)"),
                           {{"r", right}});
    }
    int count(const QString &table, const QString &condition = {})
    {
        return business
            ->scalar(QStringLiteral("select count(*) from %1%2")
                         .arg(table, condition.isEmpty() ? QString()
                                                         : QStringLiteral(" where ") + condition))
            .toInt();
    }

    Session session;
    DatabasePtr business, local;
    std::unique_ptr<DataModule> dm;
    RecordedMessages messages;
};
