/*
 * Checks the life of a quotation from entry to deletion: save checks, the item panel, copying,
 * filters and search, changing and the right to delete. The helpers work in the order a user does:
 * a new document, its header, items through the entry panel, then a save whose question has its
 * answer prepared. The tests then compare the frame's datasets, the messages shown and the rows
 * stored in the two quotation tables. They share the session and messages of the fixture, and some
 * change the clock, machine or operator midway to see the effect.
 */
#include "tests/trade/quotes/quotes_fixture.h"
#include "trade/quotes/quotation.h"

namespace {

using Answer = Messages::Answer;

class QuotationTest : public QuotesFixture {
protected:
    void SetUp() override
    {
        QuotesFixture::SetUp();
        // The base SetUp has to come before this, since it creates the data module. As a member of
        // the derived class, the rules object is destroyed before the session, data module and
        // messages it was built with.
        rules = std::make_unique<QuotationRules>(session, *dm, messages);
        rules->Open();
    }
    DocumentFrame &frame() { return rules->frame(); }
    Dataset &header() { return frame().header(); }
    // Fills what a save insists on, apart from the date, which a new quotation already has. The
    // salesperson is left alone, so a test that cares about it sets 报价人员 itself.
    void enterHeader(const char *project = "机房布线")
    {
        header().setValue(QStringLiteral("项目"), QString::fromUtf8(project));
        header().setValue(QStringLiteral("单位编号"), 7);
        header().setValue(QStringLiteral("联系人"), QStringLiteral("王五"));
    }
    // A catalogue goods found by its mnemonic, or a free-text item for goods "0".
    bool addItem(const char *goods, const char *quantity, const char *name = nullptr,
                 const char *unit = nullptr, const char *price = nullptr)
    {
        // Typing comes before Enter, as at the keyboard: the first looks the text up, the second
        // takes the result into the entry. The optional values are written only afterwards, so
        // that they replace what was picked; a null one leaves the picked value standing.
        rules->GoodsTyped(QString::fromLatin1(goods));
        rules->GoodsEnter(QString::fromLatin1(goods));
        LineEntry &entry = frame().entry();
        if (name)
            entry.name = QString::fromUtf8(name);
        if (unit)
            entry.unit = QString::fromUtf8(unit);
        if (price)
            entry.price = QString::fromLatin1(price);
        entry.quantity = QString::fromLatin1(quantity);
        const bool added = rules->AddItem();
        // The failure is recorded here with the messages shown, so the reason is visible even when
        // the caller only tests the result.
        if (!added)
            ADD_FAILURE() << messages.shown.join(u'|').toStdString();
        return added;
    }
    QString save()
    {
        // One Yes answers the question the save asks. The helper returns a value, which rules out
        // ASSERT_TRUE; after a failed save it therefore goes on and still returns the number.
        messages.answers = {Answer::Yes};
        EXPECT_TRUE(frame().Save()) << messages.shown.join(u'|').toStdString();
        return frame().number();
    }
    QString saveQuotation(const char *project = "机房布线")
    {
        // The goods come to 10 × 3.5 = 35 and the free-text item to 200, so the items of this
        // quotation are worth 235.
        EXPECT_TRUE(frame().New());
        enterHeader(project);
        EXPECT_TRUE(addItem("WX", "10"));
        EXPECT_TRUE(addItem("0", "1", "上门安装", "次", "200"));
        return save();
    }
    int stored(const QString &table, const QString &number)
    {
        // A table name cannot be a bound parameter, so it is put into the text; the number is
        // bound.
        return value(QStringLiteral("select count(*) from %1 where 单号=:n").arg(table),
                     {{"n", number}})
            .toInt();
    }

    std::unique_ptr<QuotationRules> rules;
};

TEST_P(QuotationTest, SaveChecksComeInTheirOrderAndChargesAloneNeedAnItem)
{
    ASSERT_TRUE(frame().New());
    // The number is 3, the machine in two digits (03), the date 20240303 and then 1001.
    EXPECT_EQ(frame().number(), QStringLiteral("303202403031001"));
    EXPECT_EQ(rules->focus(), QStringLiteral("a1"));
    // A new quotation comes with a date, so it has to be emptied for the first check to fail.
    header().setValue(QStringLiteral("报价日期"), QVariant());
    struct Step {
        const char *message;
        const char *focus;
        // Puts right just what its step complained about, so that the next save gets as far as the
        // next check. The steps build on each other and cannot be reordered or run alone.
        std::function<void()> mend;
    };
    const Step steps[] = {
        {"报价日期不能为空,请重新输入!", "a11",
         [&] { header().setValue(QStringLiteral("报价日期"), session.CurrentDate); }},
        {"报价项目不能为空,请重新输入!", "a1",
         [&] { header().setValue(QStringLiteral("项目"), QStringLiteral("机房布线")); }},
        {"报价客户不能为空,请重新输入!", "a3",
         [&] { header().setValue(QStringLiteral("单位编号"), 7); }},
        {"联系人不能为空,请重新输入!", "a4",
         [&] { header().setValue(QStringLiteral("联系人"), QStringLiteral("王五")); }},
        // Nothing quoted at all: the amount is checked before the items.
        {"报价金额不能为零,请重新输入!", "E_tm",
         [&] { header().setValue(QStringLiteral("工程费"), QStringLiteral("100")); }},
        // Other charges alone are not a quotation.
        {"请输入报价明细数据!", "E_tm",
         [&] {
             // The item is worth 2 × 0 = 0 and the charge is taken back to 0 below. There is now
             // an item but no amount, which brings the amount check up a second time.
             ASSERT_TRUE(addItem("0", "2", "旧机回收", "台", "0"));
             header().setValue(QStringLiteral("工程费"), QStringLiteral("0"));
         }},
        // Items that come to nothing are refused too.
        {"报价金额不能为零,请重新输入!", "E_tm",
         [&] { header().setValue(QStringLiteral("工程费"), QStringLiteral("100")); }},
    };
    // The message is compared as the first one shown, so a save that reported another fault before
    // it would fail here.
    for (const Step &step : steps) {
        SCOPED_TRACE(step.message);
        messages.shown.clear();
        EXPECT_FALSE(frame().Save());
        EXPECT_EQ(messages.shown.value(0), QString::fromUtf8(step.message));
        EXPECT_EQ(frame().focus(), QString::fromLatin1(step.focus));
        step.mend();
    }
    messages.shown.clear();
    const QString number = save();
    EXPECT_EQ(messages.shown.last(), QStringLiteral("甲公司-机房布线 报价单新增成功!"));
    QSqlQuery row =
        business->exec(QStringLiteral("select 输入日期,报价日期,报价人员,shopid,工程费,状态 from "
                                      "Zorvik_业务报价主表 where 单号=:n"),
                       {{"n", number}});
    // The test never entered a salesperson: 21 is the session's default employee. The status stays
    // NULL, which the status filter treats differently from a status that is set.
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toDate(), session.CurrentDate);
    EXPECT_EQ(row.value(1).toDate(), session.CurrentDate);
    EXPECT_EQ(row.value(2).toInt(), 21);
    EXPECT_EQ(row.value(3).toInt(), 1);
    EXPECT_EQ(Money::fromSql(row.value(4)), Money::fromInt(100));
    EXPECT_TRUE(row.value(5).isNull());
    EXPECT_EQ(value(QStringLiteral("select 操作流程 from 操作流程")).toString(),
              QStringLiteral("新增报价单-") + number);
    EXPECT_EQ(value(QStringLiteral("select count(*) from 财_审核")).toInt(), 0);
}

TEST_P(QuotationTest, ItemsAreCatalogueGoodsAtTheirVipPriceOrFreeText)
{
    ASSERT_TRUE(frame().New());
    enterHeader();
    // The item panel's checks, each with its message and the box to fix.
    struct Case {
        const char *goods;
        const char *name;
        const char *quantity;
        const char *unit;
        const char *message;
        const char *focus;
    };
    // Each case has one box wrong and the others filled, so its message can come only from that
    // box. Goods "0" stands for free text and is valid; an empty goods box is not.
    const Case refused[] = {
        {"", "网线", "1", "米", "商品编号不能为空!", "E_tm"},
        {"0", "", "1", "次", "商品名字不能为空!", "e_proname"},
        {"0", "调试", "0", "次", "报价数量不能为零!", "e_quantity"},
        {"0", "调试", "1", "", "报价单位不能为空!", "e_unit"},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.message);
        // The entry is written directly, without a goods lookup, because a lookup could fill the
        // boxes that are meant to be wrong.
        LineEntry &entry = frame().entry();
        entry.goods = QString::fromLatin1(c.goods);
        entry.name = QString::fromUtf8(c.name);
        entry.quantity = QString::fromLatin1(c.quantity);
        entry.unit = QString::fromUtf8(c.unit);
        EXPECT_FALSE(rules->AddItem());
        EXPECT_EQ(messages.shown.last(), QString::fromUtf8(c.message));
        EXPECT_EQ(rules->focus(), QString::fromLatin1(c.focus));
    }
    EXPECT_EQ(frame().lines().recordCount(), 0);

    rules->GoodsTyped(QStringLiteral("WX"));
    rules->GoodsEnter(QStringLiteral("WX"));
    // A reference to the panel's own entry, not a copy: it has to be read before AddItem, which
    // empties the entry.
    const LineEntry &picked = frame().entry();
    EXPECT_EQ(picked.goods, QStringLiteral("1"));
    EXPECT_EQ(picked.name, QStringLiteral("网线"));
    EXPECT_EQ(picked.unit, QStringLiteral("米"));
    // Compared as amounts, so that the number of decimals in the text makes no difference.
    EXPECT_EQ(*Money::parse(picked.price), *Money::parse("3.5"));
    EXPECT_EQ(picked.note, QStringLiteral("保修1年"));
    EXPECT_EQ(rules->focus(), QStringLiteral("e_quantity"));
    frame().entry().quantity = QStringLiteral("20");
    ASSERT_TRUE(rules->AddItem());
    EXPECT_TRUE(frame().entry().name.isEmpty());
    EXPECT_EQ(rules->focus(), QStringLiteral("E_tm"));

    rules->GoodsTyped(QStringLiteral("0"));
    rules->GoodsEnter(QStringLiteral("0"));
    // Goods "0" leaves no list of matches open and moves to the name box, whereas a catalogue
    // goods went straight to the quantity.
    EXPECT_FALSE(frame().matchesShown());
    EXPECT_EQ(rules->focus(), QStringLiteral("e_proname"));
    ASSERT_TRUE(addItem("0", "1", "上门安装", "次", "200"));
    // The same goods may be quoted twice.
    ASSERT_TRUE(addItem("WX", "5"));

    header().setValue(QStringLiteral("工程费"), QStringLiteral("50"));
    const QuotationRules::Totals sums = rules->totals();
    // 20 × 3.5 = 70, 1 × 200 and 5 × 3.5 = 17.5 make 287.5; the charge is kept out of the items
    // and brings the total to 337.5.
    EXPECT_EQ(sums.items, Money::fromInt(70 + 200 + 0) + *Money::parse("17.5"));
    EXPECT_EQ(sums.total(), sums.items + Money::fromInt(50));
    const QString number = save();
    QSqlQuery items = business->exec(
        QStringLiteral(
            "select 商品编号,商品名称,数量,单位,价格,备注 from Zorvik_业务报价明细 where "
            "单号=:n order by 编号"),
        {{"n", number}});
    // Rows are expected in the order of entry. The two 网线 lines stay apart with their own
    // quantities instead of being merged into 25.
    const QStringList expected = {"1|网线|20|米|3.50|保修1年", "0|上门安装|1|次|200.00|",
                                  "1|网线|5|米|3.50|保修1年"};
    for (const QString &line : expected) {
        ASSERT_TRUE(items.next());
        EXPECT_EQ(
            QStringList({items.value(0).toString(), items.value(1).toString(),
                         Money::fromSql(items.value(2)).toString(0), items.value(3).toString(),
                         Money::fromSql(items.value(4)).toString(2), items.value(5).toString()})
                .join(u'|'),
            line);
    }
}

TEST_P(QuotationTest, CopyAsNewTakesTheItemsUnderANewNumberWithAFreshHeader)
{
    // Set before the number is drawn: machine 12 gives the prefix 312 where machine 3 gives 303.
    session.MachineNo = 12;
    const QString original = saveQuotation();
    EXPECT_TRUE(original.startsWith(QStringLiteral("31220240303")));
    // The source is the quotation still shown in the frame after its save. Only its items are
    // taken over; project, customer and contact start empty, so the copy cannot be saved before
    // they are entered.
    ASSERT_TRUE(rules->CopyAsNew());
    EXPECT_EQ(frame().editState(), EditState::New);
    EXPECT_NE(frame().number(), original);
    EXPECT_EQ(frame().lines().recordCount(), 2);
    EXPECT_TRUE(header().asString(QStringLiteral("项目")).isEmpty());
    EXPECT_EQ(header().asInt(QStringLiteral("单位编号")), 0);
    EXPECT_TRUE(header().asString(QStringLiteral("联系人")).isEmpty());
    enterHeader("二期布线");
    const QString copy = save();
    EXPECT_EQ(stored(QStringLiteral("Zorvik_业务报价明细"), copy), 2);
    // The original must keep its own two items: the copy adds rows and does not move them.
    EXPECT_EQ(stored(QStringLiteral("Zorvik_业务报价明细"), original), 2);
    EXPECT_EQ(value(QStringLiteral("select sum(价格*数量) from Zorvik_业务报价明细 where 单号=:n"),
                    {{"n", copy}})
                  .toDouble(),
              235.0);
}

TEST_P(QuotationTest, TheStatusFilterAllLeavesOutQuotationsWithoutAStatus)
{
    // A null status is left as saved, thus NULL in the database. The projects must differ, because
    // the update below finds its row by project.
    const struct {
        const char *project;
        const char *status;
    } quotations[] = {
        {"未定", nullptr}, {"报价一", "报价中"}, {"报价二", "已完成"}, {"报价三", "已作废"}};
    for (const auto &quotation : quotations) {
        saveQuotation(quotation.project);
        if (quotation.status)
            business->exec(QStringLiteral("update Zorvik_业务报价主表 set 状态=:s where 项目=:p"),
                           {{"s", QString::fromUtf8(quotation.status)},
                            {"p", QString::fromUtf8(quotation.project)}});
    }
    // Sorted, so that the comparison does not depend on the order in which the quotations are
    // listed.
    const auto listed = [&] {
        QStringList projects;
        for (int row = 0; row < header().recordCount(); ++row)
            projects << header().valueAt(row, QStringLiteral("项目")).toString();
        projects.sort();
        return projects.join(u',');
    };
    // The statuses were written past the rules, so the list is read again. Opened without a
    // filter, it still shows the quotation without a status.
    rules->Open();
    EXPECT_EQ(listed(), QStringLiteral("报价一,报价三,报价二,未定"));
    const struct {
        const char *status;
        const char *projects;
    } cases[] = {{"", "报价一,报价三,报价二"},
                 {"报价中", "报价一"},
                 {"已完成", "报价二"},
                 {"已作废", "报价三"}};
    // The empty filter asks for quotations that have some status, so 未定 drops out although it was
    // listed a moment ago.
    for (const auto &c : cases) {
        ASSERT_TRUE(rules->FilterStatus(QString::fromUtf8(c.status)));
        EXPECT_EQ(listed(), QString::fromUtf8(c.projects)) << c.status;
    }
    EXPECT_EQ(QuotationStampPicture(QStringLiteral("已作废")), QStringLiteral("diy-4.bmp"));
    EXPECT_EQ(QuotationStampPicture(QStringLiteral("已完成")), QStringLiteral("diy-2.bmp"));
    EXPECT_EQ(QuotationStampPicture(QString()), QStringLiteral("diy-1.bmp"));

    // The search finds the project or the customer's name, the typed text taken as it is.
    const struct {
        const char *text;
        const char *projects;
    } searches[] = {{"报价二", "报价二"}, {"甲公司", "报价一,报价三,报价二,未定"}, {"%", ""}};
    // A search starts from all quotations and not from the last filter: 已作废 was filtered just
    // before, and 报价二 is found all the same.
    for (const auto &s : searches) {
        ASSERT_TRUE(rules->Search(QString::fromUtf8(s.text)));
        EXPECT_EQ(listed(), QString::fromUtf8(s.projects)) << s.text;
    }
    // While a quotation is being entered, both filter and search are refused with false, as a new
    // list would take the place of the header being edited.
    ASSERT_TRUE(frame().New());
    EXPECT_FALSE(rules->FilterStatus(QString()));
    EXPECT_FALSE(rules->Search(QStringLiteral("报价")));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("业务正在进行中,请先保存单据!"));
}

TEST_P(QuotationTest, ModifyStampsTodayAndTheBranchEmployeeAndDeleteNeedsTheWindowsRight)
{
    ASSERT_TRUE(frame().New());
    enterHeader();
    // On a new quotation the chosen salesperson is kept; the same choice during the change below
    // is overwritten.
    header().setValue(QStringLiteral("报价人员"), 22);
    ASSERT_TRUE(addItem("WX", "10"));
    const QString number = save();
    EXPECT_EQ(value(QStringLiteral("select 报价人员 from Zorvik_业务报价主表")).toInt(), 22);

    // Two days later, so that a date stamped by the change can be told from the one stored first.
    session.setClock(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    ASSERT_TRUE(frame().Modify());
    EXPECT_EQ(frame().lines().recordCount(), 1);
    header().setValue(QStringLiteral("报价人员"), 22);
    header().setValue(QStringLiteral("状态"), QStringLiteral("已完成"));
    ASSERT_TRUE(addItem("SJT", "4"));
    messages.answers = {Answer::Yes};
    ASSERT_TRUE(frame().Save());
    // The question is the last entry but one, because a further message follows it in the log.
    EXPECT_EQ(messages.log.at(messages.log.size() - 2).text,
              QStringLiteral("是否修改报价资料-甲公司-机房布线"));
    QSqlQuery row = business->exec(
        QStringLiteral(
            "select 输入日期,报价日期,报价人员,状态 from Zorvik_业务报价主表 where 单号=:n"),
        {{"n", number}});
    ASSERT_TRUE(row.next());
    // The day of first entry stays at 3 March while the quotation date moves to 5 March. The
    // salesperson is 21 despite the 22 set after Modify, so that value is replaced no earlier than
    // the save.
    EXPECT_EQ(row.value(0).toDate(), QDate(2024, 3, 3));
    EXPECT_EQ(row.value(1).toDate(), QDate(2024, 3, 5));
    EXPECT_EQ(row.value(2).toInt(), 21);
    EXPECT_EQ(row.value(3).toString(), QStringLiteral("已完成"));
    // Only one row was read, so the select is still active; it is ended before more statements run
    // on this database.
    row.finish();
    EXPECT_EQ(stored(QStringLiteral("Zorvik_业务报价明细"), number), 2);

    // The prints get the quotation alone and the customer's own row.
    const auto datasets = rules->printDatasets(header());
    ASSERT_EQ(datasets.size(), 2);
    EXPECT_EQ(datasets[0].first, QStringLiteral("业务报价资料"));
    EXPECT_EQ(datasets[0].second->recordCount(), 1);
    EXPECT_EQ(datasets[0].second->asString(QStringLiteral("报价单位")), QStringLiteral("甲公司"));
    EXPECT_EQ(datasets[1].first, QStringLiteral("客户详细资料"));
    EXPECT_EQ(datasets[1].second->asString(QStringLiteral("地址")), QStringLiteral("东路1号"));

    session.CurrentOperatorId = 5; // holds no right
    // A Yes is ready here as well, so the refusal comes from the missing right and not from the
    // answer.
    messages.answers = {Answer::Yes};
    EXPECT_FALSE(frame().Delete());
    EXPECT_EQ(stored(QStringLiteral("Zorvik_业务报价主表"), number), 1);
    session.CurrentOperatorId = 1000;
    messages.answers = {Answer::Yes};
    ASSERT_TRUE(frame().Delete());
    EXPECT_EQ(stored(QStringLiteral("Zorvik_业务报价主表"), number), 0);
    EXPECT_EQ(stored(QStringLiteral("Zorvik_业务报价明细"), number), 0);
    // The deletion takes header and items together and leaves one entry with the number in the
    // operation log.
    EXPECT_EQ(value(QStringLiteral("select count(*) from 操作流程 where 操作流程=:t"),
                    {{"t", QStringLiteral("删除报价资料-") + number}})
                  .toInt(),
              1);
}

INSTANTIATE_TEST_SUITE_P(Engines, QuotationTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
