#include "common/grid/data_grid.h"
#include "common/grid/group_panel.h"
#include "common/grid/group_rows_model.h"

#include <QLabel>
#include <QStandardItemModel>

#include <gtest/gtest.h>

namespace {

// Goods by category and unit, not in category order.
std::unique_ptr<QStandardItemModel> goodsModel()
{
    auto model = std::make_unique<QStandardItemModel>(0, 3);
    model->setHorizontalHeaderLabels(
        {QStringLiteral("类别"), QStringLiteral("单位"), QStringLiteral("品名")});
    const char *rows[][3] = {{"五金", "个", "螺丝"},
                             {"杂项", "片", "垫片"},
                             {"五金", "只", "螺母"},
                             {"五金", "个", "钉子"}};
    for (const auto &row : rows)
        model->appendRow({new QStandardItem(QString::fromUtf8(row[0])),
                          new QStandardItem(QString::fromUtf8(row[1])),
                          new QStandardItem(QString::fromUtf8(row[2]))});
    return model;
}

// What the grouped rows show: a group row as its text, a data row as its goods name.
QStringList shown(const QAbstractItemModel &model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        rows << (index.data(GroupRowsModel::GroupLevelRole).isValid()
                     ? index.data(GroupRowsModel::GroupTextRole).toString()
                     : model.index(row, 2).data().toString());
    }
    return rows;
}

GroupRowsModel::Level level(int column, const char *caption)
{
    return {QString::fromUtf8(caption), column, QString::fromUtf8(caption)};
}

// A summary counting the source rows of a group, joined as a member's summaries are.
GroupRowsModel::SummaryText counting(const QAbstractItemModel &source)
{
    return [&source](const QStringList &fields, const QVariantList &values) {
        int count = 0;
        for (int row = 0; row < source.rowCount(); ++row) {
            bool inGroup = true;
            for (int i = 0; i < values.size(); ++i)
                inGroup = inGroup && source.index(row, i).data() == values[i];
            count += inGroup ? 1 : 0;
        }
        return QStringLiteral("业务= %1 项, %2").arg(count).arg(fields.join(u'/'));
    };
}

TEST(GroupRows, GroupsByEachLevelWithTheSummariesOfTheWholeGroup)
{
    const auto source = goodsModel();
    const struct {
        const char *name;
        QList<GroupRowsModel::Level> levels;
        QStringList rows;
    } cases[] = {
        {"none", {}, {"螺丝", "垫片", "螺母", "钉子"}},
        {"one level",
         {level(0, "类别")},
         {"类别: 五金  (业务= 3 项, 类别)", "螺丝", "螺母", "钉子",
          "类别: 杂项  (业务= 1 项, 类别)", "垫片"}},
        {"two levels",
         {level(0, "类别"), level(1, "单位")},
         {"类别: 五金  (业务= 3 项, 类别)", "单位: 个  (业务= 2 项, 类别/单位)", "螺丝", "钉子",
          "单位: 只  (业务= 1 项, 类别/单位)", "螺母", "类别: 杂项  (业务= 1 项, 类别)",
          "单位: 片  (业务= 1 项, 类别/单位)", "垫片"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GroupRowsModel groups;
        groups.setSourceModel(source.get());
        groups.setSummaryText(counting(*source));
        groups.setLevels(c.levels);
        EXPECT_EQ(shown(groups), c.rows);
    }
}

TEST(GroupRows, ACollapsedGroupHidesItsRowsAndRegroupingExpandsAll)
{
    const auto source = goodsModel();
    GroupRowsModel groups;
    groups.setSourceModel(source.get());
    groups.setLevels({level(0, "类别")});
    EXPECT_FALSE(groups.flags(groups.index(0, 0)) & Qt::ItemIsSelectable);
    EXPECT_FALSE(groups.index(0, 0).data(Qt::ForegroundRole).isValid());
    groups.toggle(0);
    EXPECT_FALSE(groups.isExpanded(0));
    EXPECT_EQ(shown(groups), (QStringList{"类别: 五金", "类别: 杂项", "垫片"}));
    EXPECT_FALSE(groups.mapFromSource(source->index(0, 0)).isValid());
    groups.setLevels({level(0, "类别")});
    EXPECT_EQ(groups.rowCount(), 6);
}

// A list read page by page comes grouped from the database: a further page continues the last
// group and opens new ones without placing the rows already shown anew.
TEST(GroupRows, PagesReadLaterJoinTheGroupsInTheirOrder)
{
    QStandardItemModel source(0, 3);
    const auto append = [&source](const char *category, const char *name) {
        source.appendRow({new QStandardItem(QString::fromUtf8(category)), new QStandardItem,
                          new QStandardItem(QString::fromUtf8(name))});
    };
    append("五金", "螺丝");
    GroupRowsModel groups;
    groups.setSourceModel(&source);
    groups.setSourceOrdered([] { return true; });
    groups.setLevels({level(0, "类别")});
    int resets = 0;
    QObject::connect(&groups, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    append("五金", "螺母");
    append("杂项", "垫片");
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(shown(groups), (QStringList{"类别: 五金", "螺丝", "螺母", "类别: 杂项", "垫片"}));
    EXPECT_EQ(groups.mapToSource(groups.index(4, 2)).row(), 2);
}

// The grid groups through its panel's fields: group rows span the grid, are not counted in
// the footers, and the panel shows the grouped headings (the hint while there are none).
TEST(GroupRows, TheGridGroupsAndItsPanelShowsTheGroupedHeadings)
{
    const auto source = goodsModel();
    DataGrid grid;
    grid.setModel(source.get());
    QList<GridColumn> columns = grid.columns();
    columns[2].footerType = FooterValueType::Count;
    grid.setColumns(columns);
    GridSettings settings = grid.settings();
    settings.FooterRowCount = 1;
    grid.setSettings(settings);
    GroupPanel panel(&grid);
    panel.setHint(QStringLiteral("拖动表格列到这里可进行多项分组排列"));
    EXPECT_TRUE(panel.findChildren<QLabel *>().isEmpty());

    grid.setGroupFields({QStringLiteral("类别")});
    EXPECT_EQ(grid.model()->rowCount(), 6);
    EXPECT_EQ(grid.groupLevel(0), 0);
    EXPECT_FALSE(grid.groupLevel(1));
    EXPECT_EQ(grid.columnSpan(0, 0), 3);
    EXPECT_EQ(grid.footerText(2), QStringLiteral("4"));
    const QList<QLabel *> headings = panel.findChildren<QLabel *>();
    ASSERT_EQ(headings.size(), 1);
    EXPECT_EQ(headings[0]->objectName(), QStringLiteral("group_类别"));
    // Selected rows are found in the source through the groups; a group row has none.
    EXPECT_EQ(grid.sourceRow(grid.model()->index(0, 0)), -1);
    EXPECT_EQ(grid.sourceRow(grid.model()->index(2, 0)), 2);
    EXPECT_EQ(grid.sourceRow(grid.model()->index(5, 0)), 1);

    grid.setGroupFields({});
    EXPECT_EQ(grid.model()->rowCount(), 4);
    EXPECT_EQ(grid.columnSpan(0, 0), 1);
    EXPECT_EQ(grid.sourceRow(grid.model()->index(1, 0)), 1);
}

} // namespace
