#include "common/frame/branch_picker.h"
#include "finance/settlement/receipts.h"
#include "finance/settlement/settlement.h"
#include "finance/settlement/settlement_window_rules.h"
#include "tests/finance/settlement_fixture.h"

namespace {

// Customer 7 owes X1 (100) and X2 (50); customer 8 "O'Neil 100%" owes X3 in another branch;
// supplier 9 is owed J1 (80); customer 7 is owed back T1 (30).
class SettlementWindowRulesTest : public SettlementFixture {
protected:
    void SetUp() override
    {
        SettlementFixture::SetUp();
        session.CurrentBranchName = QStringLiteral("总店");
        business->exec(
            QStringLiteral("insert into Zorvik_客户资料(编号,名称) values (8,'O''Neil 100%')"));
        business->exec(QStringLiteral(
            "insert into 财_借贷表(单号,类别,单位编号,单位编号1,借款,贷款,业务日期,shopid) values "
            "('X1','借',7,-1,100,0,'2024-06-01',1),('X2','借',7,-1,50,0,'2024-06-09',1),"
            "('X3','借',8,-1,10,0,'2024-06-01',2),('J1','贷',-1,9,0,80,'2024-06-01',1),"
            "('T1','退',7,-1,0,30,'2024-06-01',1)"));
    }
    SettlementWindowRules rules(SettlementKind kind)
    {
        return SettlementWindowRules(session, *dm, messages, kind);
    }
};

TEST_P(SettlementWindowRulesTest, ConfirmChecksInOrderPerKind)
{
    for (const SettlementKind kind :
         {SettlementKind::Receipt, SettlementKind::Payment, SettlementKind::SupplierRefund,
          SettlementKind::CustomerRefund}) {
        SettlementWindowRules r = rules(kind);
        const SettlementKindRules &k = r.kind();
        ASSERT_TRUE(r.New());
        QStringList expected;
        const auto confirm = [&] {
            EXPECT_FALSE(r.Confirm());
            ASSERT_FALSE(messages.shown.isEmpty());
            expected << messages.shown.takeLast();
        };
        r.draft().handler = 0;
        confirm(); // no party
        r.draft().party = k.customerSide ? 7 : 9;
        confirm(); // no handler
        r.draft().handler = 1000;
        confirm(); // no method
        r.draft().method = 5001;
        r.draft().account = 0;
        confirm(); // no account
        r.draft().account = 1;
        confirm(); // nothing to pay
        EXPECT_EQ(expected,
                  (QStringList{k.noParty, k.noHandler, k.noMethod, k.noAccount, k.zeroAmount}));
    }
}

TEST_P(SettlementWindowRulesTest, AReceiptIsComposedSavedAndDeleted)
{
    SettlementWindowRules r = rules(SettlementKind::Receipt);
    EXPECT_EQ(r.Parties(0).size(), 1); // customer 7: 8 owes in another branch only
    ASSERT_TRUE(r.New());
    ASSERT_TRUE(r.ChooseParty(7));
    ASSERT_EQ(r.lines().size(), 2);
    EXPECT_EQ(r.draft().remark, QStringLiteral("甲公司-收款结算"));
    EXPECT_FALSE(r.SetAmount(0, QStringLiteral("100.01")));
    EXPECT_EQ(messages.shown.takeLast(), QStringLiteral("输入款项金额有误,请重新输入!"));
    EXPECT_FALSE(r.SetAmount(0, QStringLiteral("-1")));
    EXPECT_TRUE(r.SetAmount(0, QStringLiteral("40")));
    EXPECT_EQ(r.total(), Money::fromInt(40));
    EXPECT_TRUE(r.AutoFill());
    EXPECT_EQ(r.total(), Money::fromInt(150));
    r.draft().method = 5001;
    // Another operator settles X2 meanwhile: refused whole, the lines show what is due now.
    business->exec(QStringLiteral("update 财_借贷表 set 结算金额=10 where 单号='X2'"));
    EXPECT_FALSE(r.Confirm());
    EXPECT_EQ(messages.shown.takeLast(), QStringLiteral("单据X2：") + OverSettleText);
    EXPECT_EQ(r.totalDue(), Money::fromInt(140));
    EXPECT_EQ(r.total(), Money::fromInt(100)); // X2's 50 is no longer due
    ASSERT_TRUE(r.Confirm());
    EXPECT_EQ(messages.shown.takeLast(), QStringLiteral("收款单据新增成功！"));
    ASSERT_NE(r.shown(), nullptr);
    const QString number = r.shown()->number;
    EXPECT_EQ(r.shown()->partyName, QStringLiteral("甲公司"));
    ASSERT_EQ(r.lines().size(), 1);
    // Shown as saved, with nothing read back: the same as the stored document opened.
    SettlementWindowRules stored = rules(SettlementKind::Receipt);
    stored.OpenNumber(number);
    ASSERT_NE(stored.shown(), nullptr);
    const auto headerText = [](const SettlementWindowRules::Header &h) {
        return QStringList{h.number,
                           h.date.toString(),
                           QString::number(h.party),
                           h.partyName,
                           QString::number(h.method),
                           QString::number(h.account),
                           h.remark,
                           QString::number(h.handler),
                           h.author,
                           h.amount.toString(2),
                           QString::number(h.prepaid),
                           QString::number(h.branch)};
    };
    EXPECT_EQ(headerText(*r.shown()), headerText(*stored.shown()));
    const auto lineText = [](const SettlementWindowRules::Line &l) {
        return QStringList{l.document,
                           l.date.toString(),
                           l.remark,
                           QString::number(l.branch),
                           l.full.toString(2),
                           l.settled.toString(2),
                           l.amount.toString(2)};
    };
    ASSERT_EQ(stored.lines().size(), 1);
    EXPECT_EQ(lineText(r.lines()[0]), lineText(stored.lines()[0]));
    EXPECT_EQ(r.headers().size(), 1);
    EXPECT_EQ(business->scalar(QStringLiteral("select 款项类别 from 财_现金流量表")).toString(),
              QStringLiteral("现金-收款"));
    // Its voucher: the template, the right, the lines and the header's texts.
    const std::optional<PrintJob> job = r.PrintJobOf(false);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->templateName, QStringLiteral("收款明细表"));
    EXPECT_EQ(job->right, 101);
    ASSERT_EQ(job->data.size(), 1);
    EXPECT_EQ(job->data[0].name, QStringLiteral("收款明细"));
    EXPECT_EQ(job->data[0].source->rowCount(), 1);
    EXPECT_TRUE(job->variables.contains({QStringLiteral("收款方式"), QStringLiteral("现金")}));
    ASSERT_TRUE(r.Delete());
    EXPECT_EQ(business
                  ->scalar(QStringLiteral("select count(*) from 财_结账主表 where 单号=:n"),
                           {{"n", number}})
                  .toInt(),
              0);
    EXPECT_EQ(Money::fromSql(business->scalar(
                  QStringLiteral("select 结算金额 from 财_借贷表 where 单号='X1'"))),
              Money());
}

// The parties owing in the branch: companies first, then by name (names whose order both engines'
// collations agree on), then by number; a disabled party with items too; a page at a time.
TEST_P(SettlementWindowRulesTest, PartiesAreListedCompaniesFirstByNameAPageAtATime)
{
    business->exec(QStringLiteral(
        "insert into Zorvik_客户资料(编号,名称,公私,停用) values (21,'东B店',0,0),"
        "(22,'东A店',0,0),(23,'甲公司',0,0),(24,'郑记',1,0),(25,'1号店',0,0),(26,'东C店',0,1),"
        "(27,'东D店',0,0),(28,'东E店',0,0)"));
    business->exec(QStringLiteral("insert into 供货商资料(编号,名称) values (30,'东方')"));
    business->exec(QStringLiteral(
        "insert into 财_借贷表(单号,类别,单位编号,单位编号1,借款,贷款,结算,shopid) values "
        "('X21','借',21,-1,1,0,0,1),('X22','借',22,-1,1,0,0,1),('X23','借',23,-1,1,0,0,1),"
        "('X24','借',24,-1,1,0,0,1),('X25','借',25,-1,1,0,0,1),('X26','借',26,-1,1,0,0,1),"
        "('X27','借',27,-1,1,0,1,1),('T28','退',28,-1,0,1,0,1),('J30','贷',-1,30,0,1,0,1)"));
    const auto ids = [](const QList<SettlementWindowRules::Party> &parties) {
        QList<int> list;
        for (const SettlementWindowRules::Party &party : parties)
            list << party.id;
        return list;
    };
    const SettlementWindowRules receipts = rules(SettlementKind::Receipt);
    EXPECT_EQ(ids(receipts.Parties(0)), (QList<int>{24, 25, 22, 21, 26, 7, 23}));
    EXPECT_EQ(ids(receipts.Parties(1, 3)), (QList<int>{21, 26, 7}));
    EXPECT_EQ(ids(receipts.Parties(2, 3)), (QList<int>{23}));
    EXPECT_EQ(receipts.Parties(0, 1).value(0).name, QStringLiteral("郑记"));
    EXPECT_EQ(ids(rules(SettlementKind::CustomerRefund).Parties(0)), (QList<int>{28, 7}));
    EXPECT_EQ(ids(rules(SettlementKind::Payment).Parties(0)), (QList<int>{30, 9}));
}

TEST_P(SettlementWindowRulesTest, APartyWithoutItemsIsTold)
{
    SettlementWindowRules refunds = rules(SettlementKind::SupplierRefund);
    ASSERT_TRUE(refunds.New());
    EXPECT_FALSE(refunds.ChooseParty(9));
    EXPECT_EQ(messages.shown.takeLast(), QStringLiteral("本供货商在机构 [总店] 没有退货欠款！"));
    SettlementWindowRules back = rules(SettlementKind::CustomerRefund);
    ASSERT_TRUE(back.New());
    EXPECT_TRUE(back.ChooseParty(7));
    EXPECT_EQ(back.totalDue(), Money::fromInt(30));
    EXPECT_FALSE(back.ChooseParty(8));
    EXPECT_EQ(messages.shown.takeLast(), QStringLiteral("本客户在本机构 [总店] 没有退货款项！"));
}

// Found: the receipts of the operator's branch whose field holds the text literally, in entry
// order; another branch's and the payments are not. Texts of three characters or more are
// looked up in the customers' search index first where the engine has one.
TEST_P(SettlementWindowRulesTest, SearchesFindTypedTextLiterally)
{
    business->exec(QStringLiteral(
        "insert into Zorvik_客户资料(编号,名称) values (31,'ÄBC公司'),(32,'丙公司')"));
    business->exec(QStringLiteral(
        "insert into 财_结账主表(单号,单位,收付,shopid) values ('S2',7,0,1),('S1',8,0,1),"
        "('S3',7,0,2),('FS4',7,1,1),('S5',31,0,1),('S6',32,0,2)"));
    business->exec(QStringLiteral("insert into 财_结算明细(单号,单据号) values ('S1','X1'),"
                                  "('S3','X1'),('FS4','X1'),('S2','X2')"));
    SettlementWindowRules r = rules(SettlementKind::Receipt);
    using Field = SettlementWindowRules::SearchField;
    const struct {
        Field field;
        const char *text;
        QStringList found;
    } cases[] = {
        {Field::PartyName, "O'Neil", {"S1"}},
        {Field::PartyName, "100%", {"S1"}},
        {Field::PartyName, "_", {}},
        {Field::PartyName, "公司", {"S2", "S5"}},
        {Field::PartyName, "甲公司", {"S2"}},
        {Field::PartyName, "丙公司", {}}, // its receipt is another branch's
        {Field::PartyName, "ÄBC", {"S5"}},
        {Field::PartyName, "Äbc", {"S5"}}, // letter case aside
        {Field::PartyName, "bc公", {"S5"}},
        {Field::Number, "S", {"S2", "S1", "S5"}},
        {Field::Number, "%", {}},
        {Field::Number, "s", {"S2", "S1", "S5"}},
        {Field::DocumentNumber, "X", {"S2", "S1"}},
        {Field::DocumentNumber, "1", {"S1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(r.Search(c.field, QString::fromUtf8(c.text)));
        QStringList numbers;
        for (const SettlementWindowRules::Header &header : r.headers())
            numbers << header.number;
        EXPECT_EQ(numbers, c.found);
    }
    // The document shown names its party, the last found first; stepping back names the one
    // before.
    ASSERT_TRUE(r.Search(Field::Number, QStringLiteral("S")));
    EXPECT_EQ(r.shown()->partyName, QStringLiteral("ÄBC公司"));
    r.Prior();
    EXPECT_EQ(r.shown()->partyName, QStringLiteral("O'Neil 100%"));
    r.Prior();
    EXPECT_EQ(r.shown()->partyName, QStringLiteral("甲公司"));
}

// A number's start finds what a search for any part of it finds: the branch's receipts holding
// the text, in entry order, across the ends of days, months and years, where the last digit
// typed is a 9 too.
TEST_P(SettlementWindowRulesTest, ANumbersStartFindsWhatAnyPartFinds)
{
    business->exec(QStringLiteral(
        "insert into 财_结账主表(单号,单位,收付,shopid) values ('S01202605311002',7,0,1),"
        "('S01202605011001',7,0,1),('S01202606011001',7,0,1),('S01202605021001',7,0,2),"
        "('S01202605031001',9,2,1),('F01202605041001',7,3,1),('S01202512311001',7,0,1),"
        "('S01202601011001',7,0,1),('S01209912311001',7,0,1),('S02202605011001',7,0,1)"));
    SettlementWindowRules r = rules(SettlementKind::Receipt);
    const struct {
        const char *text;
        QStringList found;
    } cases[] = {
        {"S01202605", {"S01202605311002", "S01202605011001"}},
        {"S0120260", {"S01202605311002", "S01202605011001", "S01202606011001", "S01202601011001"}},
        {"S012025", {"S01202512311001"}},
        {"S0120259", {}},
        {"S01202512319", {}},
        {"S012025123", {"S01202512311001"}},
        {"S0120991231", {"S01209912311001"}},
        {"S01209", {"S01209912311001"}},
        {"S01",
         {"S01202605311002", "S01202605011001", "S01202606011001", "S01202512311001",
          "S01202601011001", "S01209912311001"}},
        {"S9", {}},
        {"202605", {"S01202605311002", "S01202605011001", "S02202605011001"}},
        {"F01202605", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(
            r.Search(SettlementWindowRules::SearchField::Number, QString::fromUtf8(c.text)));
        QStringList numbers;
        for (const SettlementWindowRules::Header &header : r.headers())
            numbers << header.number;
        EXPECT_EQ(numbers, c.found);
    }
}

// Opened, the window lists the branch's latest 100 receipts in entry order and shows the last;
// with every branch allowed, the latest of all branches.
TEST_P(SettlementWindowRulesTest, OpeningListsTheLatestReceiptsOfTheBranch)
{
    QStringList values;
    for (int i = 1; i <= 102; ++i)
        values << QStringLiteral("('S%1',7,0,1)").arg(i, 3, 10, QChar(u'0'));
    values << QStringLiteral("('S103',8,0,2)") << QStringLiteral("('FS104',7,1,1)");
    business->exec(QStringLiteral("insert into 财_结账主表(单号,单位,收付,shopid) values ") +
                   values.join(u','));
    const auto listed = [](const SettlementWindowRules &r) {
        QStringList numbers;
        for (const SettlementWindowRules::Header &header : r.headers())
            numbers << header.number;
        return numbers;
    };
    SettlementWindowRules r = rules(SettlementKind::Receipt);
    r.OpenLatest();
    QStringList numbers = listed(r);
    ASSERT_EQ(numbers.size(), 100);
    EXPECT_EQ(numbers.first(), QStringLiteral("S003"));
    EXPECT_EQ(numbers.last(), QStringLiteral("S102"));
    EXPECT_EQ(r.shown()->number, QStringLiteral("S102"));
    EXPECT_EQ(r.shown()->partyName, QStringLiteral("甲公司"));
    // Documents another operator deleted meanwhile leave the list as they are reached, going
    // back or forth.
    business->exec(QStringLiteral("delete from 财_结账主表 where 单号 in ('S100','S101','S098')"));
    r.Prior();
    EXPECT_EQ(r.shown()->number, QStringLiteral("S099"));
    r.Select(0);
    r.Select(94); // S097
    r.Next();
    EXPECT_EQ(r.shown()->number, QStringLiteral("S099"));
    EXPECT_EQ(listed(r).size(), 97);

    session.AllBranchesFlag = 1;
    SettlementWindowRules all = rules(SettlementKind::Receipt);
    all.OpenLatest();
    numbers = listed(all);
    ASSERT_EQ(numbers.size(), 100); // every receipt left
    EXPECT_EQ(numbers.first(), QStringLiteral("S001"));
    EXPECT_EQ(numbers.last(), QStringLiteral("S103"));
    EXPECT_EQ(all.shown()->partyName, QStringLiteral("O'Neil 100%"));
}

// The supplier payment window's branch picker hands its choice back; the reports' scope stays.
TEST_P(SettlementWindowRulesTest, AllBranchesThereLeavesTheReportScopeAlone)
{
    session.AllBranchesFlag = 1;
    session.ReportBranchId = 1;
    session.ReportBranchLabel = QStringLiteral("[总店]");
    BranchPicker picker(session, *dm, messages, 200);
    const qsizetype all = picker.branches().indexOf(QStringLiteral("所有机构"));
    ASSERT_GE(all, 0);
    picker.ChooseBranch(int(all));
    ASSERT_TRUE(picker.Confirm());
    EXPECT_EQ(session.ReportBranchId, 1);
    EXPECT_EQ(session.ReportBranchLabel, QStringLiteral("[总店]"));
    EXPECT_EQ(picker.picked().id, 0);
    // In that scope the payment window lists suppliers owed in any branch.
    business->exec(QStringLiteral("update 财_借贷表 set shopid=2 where 单号='J1'"));
    SettlementWindowRules payments = rules(SettlementKind::Payment);
    EXPECT_TRUE(payments.Parties(0).isEmpty());
    payments.setBranchScope(picker.picked().id);
    EXPECT_EQ(payments.Parties(0).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, SettlementWindowRulesTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
