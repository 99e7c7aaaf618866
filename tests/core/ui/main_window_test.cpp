#include "core/ui/main_window.h"

#include <QMdiArea>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Pictures are decoration: a missing background never stops the program, and the clock
// values are there for the first document.
TEST(MainWindow, OpensWithoutItsPicturesAndKeepsTheClock)
{
    QTemporaryDir noImages;
    Session session;
    MainWindow window(session, noImages.path() + QStringLiteral("/missing"));
    window.show();
    window.startClock();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("【ERP管理系统2.0】"));
    EXPECT_EQ(session.CurrentDate, QDate::currentDate());
    EXPECT_EQ(session.TodayText, QDate::currentDate().toString(QStringLiteral("yyyy-M-d")));
    EXPECT_EQ(session.MonthStartDate, MonthStart(QDate::currentDate()));
}

// Only the main window carries the product's name, after the caption a login gives it too.
TEST(MainWindow, KeepsTheProductNameInItsTitleAfterALogin)
{
    Session session;
    MainWindow window(session, QString());
    window.showLogin(QStringLiteral("【企业总部】单机-"), QStringLiteral("登陆用户: 系统管理员"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("【企业总部】单机- — 【ERP管理系统2.0】"));
}

} // namespace
