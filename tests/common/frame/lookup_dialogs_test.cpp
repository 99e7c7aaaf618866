/*
 * Drives the finder and branch picker dialogs without showing them: widgets are found by object
 * name, and the signals a user would cause are clicked or emitted. Effects are then read from the
 * dialog result, the Finder, the session and the recorded messages. The search and scope rules are
 * exercised through the widgets, so these tests mainly guard the wiring between the two.
 */
#include "common/frame/lookup_dialogs.h"
#include "tests/common/frame/account_set_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class LookupDialogsTest : public AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        business->exec(
            QStringLiteral("insert into 供货商资料(编号,名称,停用) values (9,'乙供应',0),"
                           "(10,'乙旧供应',1)"));
    }
    // Gives null unless a descendant has both this type and this object name, so the names used
    // below must stay as they are in the dialogs.
    template <typename T> T *child(QWidget &parent, const char *name)
    {
        return parent.findChild<T *>(QString::fromLatin1(name));
    }
};

TEST_P(LookupDialogsTest, FinderDialogHandsThePickBack)
{
    // The dialog works on this very finder, so it is declared first and destroyed last.
    Finder finder(session, *dm, messages);
    FinderDialog dialog(finder);
    dialog.begin(0);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("查询"));
    // isHidden() is asked instead of isVisible(), which is false for every child while the dialog
    // itself is not shown.
    EXPECT_FALSE(child<QToolButton>(dialog, "b1")->isHidden());
    auto *hide = child<QCheckBox>(dialog, "C_all");
    EXPECT_TRUE(hide->isChecked());
    EXPECT_TRUE(hide->isEnabled());
    auto *text = child<QLineEdit>(dialog, "E_found");
    text->setText(QStringLiteral("乙"));
    // QLineEdit::setText does not send textEdited, so the signal of a typing user is emitted by
    // hand.
    emit text->textEdited(text->text());
    // 乙 matches both suppliers, but 10 is disabled and hidden until the box is clicked.
    EXPECT_EQ(finder.results().recordCount(), 1);
    hide->click();
    EXPECT_EQ(finder.results().recordCount(), 2);
    // Hides supplier 10 again, so that Enter finds a single row to pick.
    hide->click();
    emit text->returnPressed();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.picked());
    EXPECT_EQ(dialog.picked()->values.first().value.toInt(), 9);
    EXPECT_EQ(dialog.picked()->focus, QStringLiteral("e4"));

    // The next use starts afresh: nothing picked, disabled rows hidden, no "新增" for caller 7.
    dialog.begin(7);
    EXPECT_FALSE(dialog.picked());
    EXPECT_TRUE(child<QToolButton>(dialog, "b1")->isHidden());
    EXPECT_TRUE(child<QLineEdit>(dialog, "E_found")->text().isEmpty());
    // The pointer from the first use is still good because begin reuses the widgets.
    text->setText(QStringLiteral("无此供应商"));
    emit text->textEdited(text->text());
    emit text->returnPressed();
    EXPECT_TRUE(text->text().isEmpty()); // Enter on no result clears the box
    EXPECT_FALSE(dialog.picked());
}

TEST_P(LookupDialogsTest, BranchPickerDialogWritesTheScope)
{
    // Offers every branch instead of the operator's own alone.
    session.AllBranchesFlag = 1;
    QLabel scope;
    BranchPickerDialog dialog(session, *dm, messages, 2, &scope);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("机构和仓库选择"));
    auto *confirm = child<QToolButton>(dialog, "b1");
    // Confirming with no branch chosen only shows the message; the same dialog is used on below.
    confirm->click();
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("请先选择机构!")});
    auto *branches = child<QComboBox>(dialog, "branches");
    auto *warehouses = child<QComboBox>(dialog, "warehouses");
    ASSERT_EQ(branches->itemText(0), QStringLiteral("企业总部"));
    // QComboBox sends activated only for a choice by the user, so it is emitted here with the
    // index chosen.
    emit branches->activated(0);
    // The head office's 总仓 and the closing entry 所有仓库.
    ASSERT_EQ(warehouses->count(), 2);
    emit warehouses->activated(0);
    confirm->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(session.ReportBranchFilter, QStringLiteral(" and shopid=1 and 仓库编号 =1"));
    EXPECT_EQ(scope.text(), QStringLiteral("业务所属机构：【企业总部】仓库【总仓】"));

    // "取消筛选" after choosing a branch leaves the scope as it was.
    BranchPickerDialog report(session, *dm, messages, 100);
    EXPECT_FALSE(child<QComboBox>(report, "warehouses")->isEnabled());
    EXPECT_FALSE(child<QLabel>(report, "hint")->isHidden());
    // Set to 0 so that a premature write of the head office's number 1 would show.
    session.ReportBranchId = 0;
    emit child<QComboBox>(report, "branches")->activated(0);
    child<QToolButton>(report, "b2")->click();
    EXPECT_EQ(report.result(), QDialog::Rejected);
    EXPECT_EQ(session.ReportBranchId, 0);
}

TEST_P(LookupDialogsTest, AddOnTheSupplierFinderOpensTheSupplierCommand)
{
    session.CurrentOperatorId = 1000;
    Finder finder(session, *dm, messages);
    FinderDialog dialog(finder);
    QStringList run;
    dialog.setCommandRunner([&run](const QString &command) { run << command; });
    // Both callers end without a pick, but only caller 0 leads to a command. Caller 49 closes with
    // nothing to run, hence the single entry expected in the list.
    for (int caller : {0, 49}) {
        dialog.begin(caller);
        child<QToolButton>(dialog, "b1")->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(run, QStringList{QStringLiteral("k2_6")});
}

INSTANTIATE_TEST_SUITE_P(Engines, LookupDialogsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LookupDialogsTest);

} // namespace
