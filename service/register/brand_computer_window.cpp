/*
 * Builds the window for machines sold: a search row, the record's entry boxes and a picture of the
 * goods at the side. The constructor creates the widgets, then connects the dataset's signals and
 * shows the list. Searches are turned into a query by BrandComputerSearchQuery() and run by the
 * base window; finder picks go to the rules, which fill the record. The picture is fetched again
 * whenever the current row or its goods number changes.
 */
#include "service/register/brand_computer_window.h"

#include "common/frame/named_button.h"
#include "common/routines/data_module.h"
#include "common/ui/form_helpers.h"
#include "service/register/brand_computer_rules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

namespace {

// Put into the search box as real text, not as a placeholder, which is why search() has to compare
// against it.
const QString SearchHint = QStringLiteral("请输入查询内容");

} // namespace

TZNewComfrm::TZNewComfrm(const WindowContext &context, QWidget *parent)
    : RecordWindow(
          context.session, context.messages, context.report,
          std::make_unique<BrandComputerRules>(context.session, context.dm, context.messages),
          QStringLiteral("品牌商品资料库/品牌电脑客户资料库"), true, parent)
{
    setObjectName(QStringLiteral("TZNewComfrm"));
    DataModule &dm = context.dm;
    // The rules belong to the base window and live as long as it does, so the finder callbacks
    // below may keep this reference.
    auto &register_ = static_cast<BrandComputerRules &>(rules());
    if (design)
        design->setObjectName(QStringLiteral("c10"));

    DP1 = searchControl(new QComboBox);
    DP1->setObjectName(QStringLiteral("DP1"));
    // The entries must follow the order of BrandComputerSearch, since search() casts the chosen
    // index straight to that type: index 2 is GoodsName, index 3 Latest500.
    DP1->addItems({QStringLiteral("客户名称或地址"), QStringLiteral("回执单号或序列号"),
                   QStringLiteral("销售商品名称"), QStringLiteral("最近500条记录")});
    DP1->setCurrentIndex(int(BrandComputerSearch::GoodsName));
    f1 = searchControl(new QLineEdit(SearchHint));
    f1->setObjectName(QStringLiteral("f1"));
    b8 = searchControl(NamedToolButton("b8", QStringLiteral("查询")));
    searchRow()->addStretch();
    disableWhileEditing({f1});
    // Choosing a kind only moves the focus to the text; the search waits for Enter or the button.
    connect(DP1, &QComboBox::activated, this, [this] { f1->setFocus(); });
    connect(b8, &QToolButton::clicked, this, [this] { search(); });
    connect(f1, &QLineEdit::returnPressed, this, [this] { search(); });

    // One filter object serves both employee boxes below.
    const auto employees = dm.BranchWhileDropped(&DataModule::FilterEmployeeLookup);
    const QString id = QStringLiteral("编号");
    addLine(QStringLiteral("销售单号"), QStringLiteral("销售单号"));
    addLookup(QStringLiteral("客户名称"), QStringLiteral("客户编号"), dm.Q_Customer, id,
              QStringLiteral("名称"));
    addFlag(QStringLiteral("是否属企事业单位"), QStringLiteral("公司企业"), true);
    addLine(QStringLiteral("联 系 人"), QStringLiteral("联系人"));
    addLine(QStringLiteral("联系电话"), QStringLiteral("电话"));
    addLine(QStringLiteral("联系地址"), QStringLiteral("地址"));
    addDate(QStringLiteral("销售日期"), QStringLiteral("销售日期"));
    // 商品名称 is a lookup field derived from 销售型号, so it cannot be typed. The goods are chosen with
    // the finder button attached to it further down.
    addReadOnly(QStringLiteral("商品名称"), QStringLiteral("商品名称"));
    addLine(QStringLiteral("销售价格"), QStringLiteral("销售金额"));
    addLine(QStringLiteral("序列号1"), QStringLiteral("序号1"));
    addLine(QStringLiteral("序列号2"), QStringLiteral("序号2"));
    addLine(QStringLiteral("回执单号"), QStringLiteral("回执单号"));
    addLookup(QStringLiteral("销售员工"), QStringLiteral("销售员"), dm.Q_Employee, id,
              QStringLiteral("名字"), employees);
    addLookup(QStringLiteral("调试员工"), QStringLiteral("调试员"), dm.Q_Employee, id,
              QStringLiteral("名字"), employees);
    addChoices(QStringLiteral("保修"), QStringLiteral("保修"), WarrantyTerms());
    addLine(QStringLiteral("备注Note"), QStringLiteral("备注"), 3);
    addFinderButton(
        QStringLiteral("销售单号"), "findBill", 40,
        [&register_](const FinderPick &pick) { register_.TakePick(pick, QStringLiteral("Q1")); });
    addFinderButton(
        QStringLiteral("客户编号"), "findCustomer", 70,
        [&register_](const FinderPick &pick) { register_.TakePick(pick, QStringLiteral("Q1")); });
    addFinderButton(
        QStringLiteral("商品名称"), "findGoods", 69,
        [&register_](const FinderPick &pick) { register_.TakePick(pick, QStringLiteral("Q1")); });
    firstField = QStringLiteral("销售单号");

    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    // With a fixed size and scaled contents, a picture is stretched to fill the label whatever its
    // own proportions, and the side panel does not move from row to row.
    Image1->setFixedSize(200, 160);
    Image1->setFrameShape(QFrame::Box);
    Image1->setScaledContents(true);
    addSidePanel(Image1);
    connect(&rules().list(), &Dataset::afterScroll, this, [this] { showPicture(); });
    connect(&rules().list(), &Dataset::fieldChanged, this, [this](const QString &field) {
        // The picture depends on the goods number alone, so edits to other fields cause no query.
        if (field == QStringLiteral("销售型号"))
            showPicture();
    });

    showList({{QStringLiteral("销售单号"), {}},
              {QStringLiteral("销售日期"), {}},
              {QStringLiteral("商品名称"), {}},
              {QStringLiteral("销售金额"), {}},
              {QStringLiteral("客户名称"), {}},
              {QStringLiteral("联系人"), {}},
              {QStringLiteral("电话"), {}},
              {QStringLiteral("地址"), {}}});
    // Covers the row already current; the signals above report later moves and edits.
    showPicture();
}

// Runs the chosen search for the current branch. Outside editing, an empty box does nothing, and
// the untouched hint is selected so that typing replaces it. While a record is being edited these
// tests are skipped and the request goes straight to runSearch().
void TZNewComfrm::search()
{
    if (!rules().isEditing()) {
        if (f1->text().isEmpty())
            return;
        if (f1->text() == SearchHint) {
            f1->setFocus();
            f1->selectAll();
            return;
        }
    }
    runSearch(BrandComputerSearchQuery(rules().dm().Connection1()->dialect(),
                                       BrandComputerSearch(DP1->currentIndex()), f1->text(),
                                       session().BranchAndFilter),
              f1);
}

// Shows the picture of the current row's goods. The bytes start out empty and stay so if the
// guarded call fails, so a failure clears the label and the previous row's picture never remains
// beside the new one.
void TZNewComfrm::showPicture()
{
    QByteArray data;
    RunGuarded(messages(),
               [&] { data = static_cast<BrandComputerRules &>(rules()).GoodsPicture(); });
    QPixmap picture;
    // The decoding is tested again here because the rules return bytes, and the label needs a
    // pixmap of its own.
    if (!data.isEmpty() && picture.loadFromData(data))
        Image1->setPixmap(picture);
    else
        Image1->clear();
}

void RegisterServiceRegisterWindows(WindowRegistry &windows)
{
    windows.add<TZNewComfrm>([](const WindowContext &c) { return new TZNewComfrm(c); });
}
