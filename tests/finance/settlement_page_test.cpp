#include "app/main_window/main_window.h"
#include "common/grid/column_validator.h"
#include "finance/settlement/settlement_page.h"
#include "finance/settlement_windows.h"
#include "tests/finance/settlement_fixture.h"
#include "tests/support/window_fit.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// The settlement pages in a main window on a 1024 × 768 screen. Customer 7 owes X1 (100) and
// is owed T1 (30); supplier 9 is owed J1 (80) and owes L1 (40).
class SettlementPageTest : public WindowFitFixture<SettlementFixture> {
protected:
    void SetUp() override
    {
        WindowFitFixture::SetUp();
        business->exec(QStringLiteral(
            "insert into 财_借贷表(单号,类别,单位编号,单位编号1,借款,贷款,业务日期,shopid) values "
            "('X1','借',7,-1,100,0,'2024-06-01',1),('J1','贷',-1,9,0,80,'2024-06-01',1),"
            "('T1','退',7,-1,0,30,'2024-06-01',1),('L1','退',-1,9,40,0,'2024-06-01',1)"));
        RegisterFinanceWindows(windows);
        showMainWindow(session, *dm, messages);
    }
    WindowContext context() { return windowContext(session, *dm, messages); }
};

// The page's box of the page of money received ("a…") or paid ("e…").
template <class Box> Box *HeaderBox(SettlementPage &page, int number)
{
    const bool moneyIn = page.findChild<QWidget *>(QStringLiteral("a1")) != nullptr;
    return page.findChild<Box *>(
        QStringLiteral("%1%2").arg(QChar(moneyIn ? u'a' : u'e')).arg(number));
}

void Settle()
{
    QCoreApplication::processEvents();
}

// What the operator chose in the header (method 现金, account 1, a date three days back and a
// note) stays through typed, refused and filled-in amounts and a new reading of the open
// items, and is what the saved document holds; on every settlement page.
TEST_P(SettlementPageTest, TheHeaderChosenStaysThroughLineChangesAndIsSaved)
{
    const struct {
        SettlementKind kind;
        int party;
        const char *defaultNote;
    } kinds[] = {{SettlementKind::Receipt, 7, "甲公司-收款结算"},
                 {SettlementKind::Payment, 9, "乙供应-付款结算"},
                 {SettlementKind::SupplierRefund, 9, "乙供应-退货收款结算"},
                 {SettlementKind::CustomerRefund, 7, "甲公司-退货付款结算"}};
    const WindowContext shared = context(); // the page keeps it
    const QDate chosenDay = session.CurrentDate.addDays(-3);
    const QString note = QStringLiteral("李四付定金");
    for (const auto &k : kinds) {
        SCOPED_TRACE(int(k.kind));
        SettlementPage page(shared, k.kind);
        page.rules().OpenLatest();
        page.refresh();
        page.show();
        auto *method = HeaderBox<QComboBox>(page, 4);
        auto *account = HeaderBox<QComboBox>(page, 5);
        auto *date = HeaderBox<QDateEdit>(page, 7);
        auto *remark = HeaderBox<QLineEdit>(page, 3);
        auto *party = HeaderBox<QComboBox>(page, 1);
        auto *lines = page.findChild<QTableWidget *>(QStringLiteral("lines"));
        ASSERT_TRUE(method && account && date && remark && party && lines);

        page.findChild<QPushButton *>(QStringLiteral("b3"))->click();
        const int partyRow = party->findData(k.party);
        ASSERT_GE(partyRow, 0);
        party->setCurrentIndex(partyRow);
        emit party->activated(partyRow);
        ASSERT_EQ(lines->rowCount(), 1);
        EXPECT_EQ(remark->text(), QString::fromUtf8(k.defaultNote));

        method->setCurrentIndex(method->findData(5001));
        account->setCurrentIndex(account->findData(1));
        date->setDate(chosenDay);
        remark->setText(note);
        const auto expectChosen = [&](const char *after, bool withNote = true) {
            SCOPED_TRACE(after);
            EXPECT_EQ(method->currentText(), QStringLiteral("现金"));
            EXPECT_EQ(account->currentData().toInt(), 1);
            EXPECT_EQ(date->date(), chosenDay);
            if (withNote)
                EXPECT_EQ(remark->text(), note);
        };
        lines->item(0, 7)->setText(QStringLiteral("3"));
        Settle();
        expectChosen("an amount typed");
        lines->item(0, 7)->setText(QStringLiteral("99999"));
        Settle();
        EXPECT_EQ(messages.shown.takeLast(), QStringLiteral("输入款项金额有误,请重新输入!"));
        expectChosen("an amount refused");
        lines->actions().value(0)->trigger();
        Settle();
        expectChosen("the amounts filled in");
        // Reading the open items again puts the party's note back, as choosing the party does.
        page.findChild<QPushButton *>(QStringLiteral("refresh"))->click();
        Settle();
        expectChosen("the open items read again", false);
        EXPECT_EQ(remark->text(), QString::fromUtf8(k.defaultNote));
        remark->setText(note);
        lines->actions().value(0)->trigger();
        Settle();

        const QString number = HeaderBox<QLabel>(page, 6)->text();
        page.findChild<QPushButton *>(QStringLiteral("b3"))->click();
        Settle();
        QSqlQuery saved = business->exec(
            QStringLiteral("select 方式,账户,日期,备注 from 财_结账主表 where 单号=:n"),
            {{"n", number}});
        ASSERT_TRUE(saved.next()) << messages.shown.join(u'|').toStdString();
        EXPECT_EQ(saved.value(0).toInt(), 5001);
        EXPECT_EQ(saved.value(1).toInt(), 1);
        EXPECT_EQ(saved.value(2).toDate(), chosenDay);
        EXPECT_EQ(saved.value(3).toString(), note);
    }
}

// The supplier payment window names the supplier "贷款单位:"; in its lines a bill's number shows
// whole while the note takes the room left, and an amount takes no more than its column holds.
TEST_P(SettlementPageTest, ThePaymentWindowShowsBillNumbersWholeAndLimitsAmounts)
{
    const QString number = QStringLiteral("J01202612110001");
    business->exec(QStringLiteral("update 财_借贷表 set 单号=:n where 单号='J1'"), {{"n", number}});
    QMdiSubWindow *child = OpenMaximised(*main, "k4_2", "TYSgxslsfrm");
    ASSERT_NE(child, nullptr);
    auto *page = child->widget()->findChild<SettlementPage *>();
    ASSERT_NE(page, nullptr);
    QStringList captions;
    for (const QLabel *label : page->findChildren<QLabel *>())
        captions << label->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("贷款单位:")));
    EXPECT_FALSE(captions.contains(QStringLiteral("借款单位:")));

    page->findChild<QPushButton *>(QStringLiteral("b3"))->click();
    auto *party = HeaderBox<QComboBox>(*page, 1);
    const int partyRow = party->findData(9);
    ASSERT_GE(partyRow, 0);
    party->setCurrentIndex(partyRow);
    emit party->activated(partyRow);
    Settle();
    auto *lines = page->findChild<QTableWidget *>(QStringLiteral("lines"));
    ASSERT_EQ(lines->rowCount(), 1);
    ASSERT_EQ(lines->item(0, 1)->text(), number);
    EXPECT_LE(WidthMissing(*main, child->widget()), 0);
    // A cell's text keeps the focus frame's margin and a pixel on either side.
    const int margins = 2 * (lines->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    EXPECT_GE(lines->columnWidth(1), lines->fontMetrics().horizontalAdvance(number) + margins);

    const QModelIndex amountCell = lines->model()->index(0, 7);
    std::unique_ptr<QWidget> editor(
        lines->itemDelegateForIndex(amountCell)
            ->createEditor(lines->viewport(), QStyleOptionViewItem(), amountCell));
    auto *amount = qobject_cast<QLineEdit *>(editor.get());
    ASSERT_NE(amount, nullptr);
    lines->itemDelegateForIndex(amountCell)->setEditorData(amount, amountCell);
    EXPECT_EQ(amount->text(), QStringLiteral("0.00"));
    amount->clear();
    QTest::keyClicks(amount, QStringLiteral("99999999999999999999"));
    EXPECT_EQ(amount->text(), QStringLiteral("99999999999"));
    page->findChild<QPushButton *>(QStringLiteral("b4"))->click();
}

INSTANTIATE_TEST_SUITE_P(Engines, SettlementPageTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
