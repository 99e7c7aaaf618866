#include "core/app/data_module.h"
#include "core/grid/data_grid.h"
#include "masterdata/organisation/customer_window.h"
#include "tests/core/frame/account_set_fixture.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class CustomerWindowTest : public AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        session.CurrentOperatorId = 1000;
        dm->OpenAllLookups();
    }
};

TEST_P(CustomerWindowTest, ANewCustomerTypedIntoTheBoxesIsSavedAndTheWindowClosesOnlyWhenBrowsing)
{
    TCusfrm window(session, *dm, messages);
    window.b2->click();
    EXPECT_EQ(window.b2->text(), QStringLiteral("确定"));
    for (const auto &[field, text] :
         {std::pair{"名称", "丁公司"}, std::pair{"联系人", "张三"}, std::pair{"地区", "佛山"}}) {
        auto *edit = window.findChild<QLineEdit *>(QString::fromUtf8(field));
        ASSERT_NE(edit, nullptr) << field;
        edit->setText(QString::fromUtf8(text));
        emit edit->textEdited(edit->text());
    }
    EXPECT_FALSE(window.close());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("业务正在进行,请先保存或取消-顾客管理!"));
    window.b2->click();
    EXPECT_EQ(window.b2->text(), QStringLiteral("新增"));
    EXPECT_EQ(
        business->scalar(QStringLiteral("select 地址 from Zorvik_客户资料 where 名称='丁公司'"))
            .toString(),
        QStringLiteral("佛山"));
    EXPECT_EQ(dm->Q_Customer.recordCount(), 1);
    EXPECT_TRUE(window.close());
}

INSTANTIATE_TEST_SUITE_P(Engines, CustomerWindowTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
