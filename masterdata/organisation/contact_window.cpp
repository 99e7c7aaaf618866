/*
 * Builds the contact register's window by handing the shared register window a rules object, four
 * search choices and a set of boxes, then adds the print button and the category list. The base
 * class takes ownership of the rules, and the constructor body reaches them again through rules().
 * The captions c1 to c4 stand in the same order as the searches in ContactKind, so a change to one
 * list needs the same change in the other.
 */
#include "masterdata/organisation/contact_window.h"

#include "common/grid/data_grid.h"

TPhofrm::TPhofrm(Session &session, DataModule &dm, Messages &messages, Report &report,
                 QWidget *parent)
    : RegisterWindow(
          session, messages, std::make_unique<ContactRules>(session, dm, messages),
          QStringLiteral("联系记录"),
          {{QStringLiteral("c1"), QStringLiteral("联系类别查询")},
           {QStringLiteral("c2"), QStringLiteral("地区地址查询")},
           {QStringLiteral("c3"), QStringLiteral("公司或姓名查询")},
           {QStringLiteral("c4"), QStringLiteral("电话或简介")}},
          WithChoices(NumberedBoxes({{"联系类别", "类别"},
                                     {"联系名称", "公司"},
                                     {"联系人", "名字"},
                                     {"所属地区", "地区"},
                                     {"地址", "地址"},
                                     {"部门", "部门"},
                                     {"职位", "职位"},
                                     {"性别", "性别"},
                                     {"婚否", "婚否"},
                                     {"电话", "电话"},
                                     {"家庭电话", "家庭电话"},
                                     {"传真", "传真"},
                                     {"电子联系", "电子联系"},
                                     {"邮政编码", "邮政编码"},
                                     {"身份证号码", "身份证号码"},
                                     {"学历", "学历"},
                                     {"毕业学院", "毕业学院"},
                                     {"简介", "简介"}},
                                    {{"单位", "公私"}, {"停用", "停用"}}),
                      {{QStringLiteral("性别"), SexChoices()},
                       {QStringLiteral("婚否"), {QStringLiteral("已婚"), QStringLiteral("未婚")}}}),
          parent)
{
    grid->setFillField(QStringLiteral("公司"));
    addPrintButton(report);
    // The cast holds because this constructor itself passed a ContactRules to the base class.
    auto &contacts = static_cast<ContactRules &>(rules());
    // The lambda refers to the rules object the base class owns, not to a local copy, so it stays
    // usable after the constructor returns.
    addChoicesBeside(QStringLiteral("类别"), "e1", [&contacts] { return contacts.Categories(); });
}
