/*
 * Lays out two member windows and links their widgets to the classes that do the work. TZCusPZfrm
 * has four tabs for redeeming points, changing them, the gift catalogue and birthdays; a click
 * checks the operator's right, calls MemberDesk and, after a successful save, reads the tab's list
 * again. The chosen member, gift or goods number is held in a field between the lookup and the
 * action, since the boxes show mere text. TYhyzfcsfrm lists members from MemberRecords above and
 * the movements of the selected one below, and prints or exports those movements.
 */
#include "trade/till/member_windows.h"

#include "common/frame/lookup_dialogs.h"
#include "common/frame/open_by_number.h"
#include "common/grid/grid_export.h"
#include "common/login/rights.h"
#include "common/report/grid_print_widget.h"
#include "common/report/print_document.h"
#include "common/report/report_source.h"
#include "common/routines/data_module.h"
#include "common/ui/form_helpers.h"
#include "common/ui/keyboard_rules.h"
#include "common/ui/window_registry.h"
#include "trade/till/till_window.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A read-only list with whole-row, single selection, so the current row alone identifies the
// record that a button acts on. The column count comes from the headings.
QTableWidget *listOf(const QStringList &headers)
{
    auto *table = new QTableWidget(0, int(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// Every row of the query into the list, the first column's value kept as the row's key.
void fill(QTableWidget *table, const Database &db, QSqlQuery rows)
{
    // Emptying the table can leave it without a current cell; the handlers on the gift and
    // birthday lists ignore the row of -1 that this reports.
    table->setRowCount(0);
    while (db.next(rows)) {
        const int row = table->rowCount();
        table->insertRow(row);
        // Columns are matched by position, so a select must return its values in the order of the
        // headings.
        for (int column = 0; column < table->columnCount(); ++column) {
            auto *item = new QTableWidgetItem(PlainNumber(rows.value(column).toString()));
            // The cell shows a formatted number, while the role keeps the value as the database
            // gave it, for use as a key.
            item->setData(Qt::UserRole, rows.value(column));
            table->setItem(row, column, item);
        }
    }
}

// With no current row the item is null and the result is an invalid QVariant, which toInt turns
// into 0. Callers that change or delete test currentRow first.
QVariant keyOf(const QTableWidget *table, int column = 0)
{
    const QTableWidgetItem *item = table->item(table->currentRow(), column);
    return item ? item->data(Qt::UserRole) : QVariant();
}

// Text that is no amount counts as zero, which MemberDesk then refuses as a missing quantity or
// missing points.
Money typed(const QLineEdit *box)
{
    return Money::parse(box->text().trimmed()).value_or(Money());
}

// The layout only places the button; the page given as parent owns it.
QPushButton *button(const QString &caption, QWidget *parent, QLayout *layout)
{
    auto *made = new QPushButton(caption, parent);
    layout->addWidget(made);
    return made;
}

} // namespace

// The pages come first because the four reloads fill tables that the page methods create. m_desk
// is already set up in the initialiser list, as redeemPage asks it for the warehouse name.
TZCusPZfrm::TZCusPZfrm(const WindowContext &context)
    : m_session(context.session)
    , m_dm(context.dm)
    , m_messages(context.messages)
    , m_report(context.report)
    , m_desk(context.session, context.dm, context.messages)
{
    setObjectName(QStringLiteral("TZCusPZfrm"));
    setWindowTitle(QStringLiteral("会员/积分管理"));
    auto *layout = new QVBoxLayout(this);
    auto *pages = new QTabWidget;
    pages->addTab(redeemPage(), QStringLiteral("会员积分换领"));
    pages->addTab(changePage(), QStringLiteral("会员积分变动"));
    pages->addTab(giftPage(), QStringLiteral("积分活动商品设置"));
    pages->addTab(birthdayPage(), QStringLiteral("会员生日提醒设置"));
    layout->addWidget(pages);
    resize(860, 560);
    reloadRedemptions();
    reloadChanges();
    reloadGifts();
    reloadBirthdays();
}

// Asks for one numbered right before an action; the callers go no further when it returns false.
bool TZCusPZfrm::allowed(int right)
{
    return CheckRight(m_session, *m_dm.Connection1(), m_messages, right);
}

// The steps follow the focus: Return on the card finds the member, the chooser sets the gift,
// typing a quantity shows its price, and the button redeems. m_redeemer and m_gift carry the
// choices into Redeem.
QWidget *TZCusPZfrm::redeemPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *form = new QFormLayout;
    e1 = new QLineEdit;
    e3 = new QLabel;
    e6 = new QLabel;
    e2 = new QLineEdit;
    e2->setReadOnly(true);
    e4 = new QLineEdit;
    e5 = new QLabel;
    // Read once while the page is built; Redeem looks the name up again for its own check.
    e7 = new QLabel(m_desk.GiftWarehouseName());
    form->addRow(QStringLiteral("VIP号码"), e1);
    form->addRow(QStringLiteral("客户名称"), e3);
    form->addRow(QStringLiteral("尚有积分"), e6);
    auto *giftRow = new QHBoxLayout;
    giftRow->addWidget(e2);
    auto *choose = button(QStringLiteral("选择"), page, giftRow);
    form->addRow(QStringLiteral("换领商品"), giftRow);
    form->addRow(QStringLiteral("换领数量"), e4);
    form->addRow(QStringLiteral("需要积分"), e5);
    form->addRow(QStringLiteral("换领仓库"), e7);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    auto *redeem = button(QStringLiteral("换领"), page, buttons);
    auto *print = button(QStringLiteral("打印客户换领回执"), page, buttons);
    buttons->addStretch();
    layout->addLayout(buttons);
    redemptions =
        listOf({QStringLiteral("单号"), QStringLiteral("VIP号"), QStringLiteral("客户名称"),
                QStringLiteral("换领商品"), QStringLiteral("数量"), QStringLiteral("积分"),
                QStringLiteral("输入日期")});
    layout->addWidget(redemptions, 1);

    // m_redeemer is overwritten even when nothing is found, so a failed lookup cannot leave the
    // previous member selected behind empty labels. The focus then returns to the card box.
    connect(e1, &QLineEdit::returnPressed, this, [this] {
        m_redeemer = m_desk.FindMember(e1->text());
        e3->setText(m_redeemer ? m_redeemer->name : QString());
        e6->setText(m_redeemer ? m_redeemer->points.toString(0) : QString());
        (m_redeemer ? static_cast<QWidget *>(e4) : e1)->setFocus();
    });
    connect(choose, &QPushButton::clicked, this, [this] {
        Finder finder(m_session, m_dm, m_messages);
        FinderDialog dialog(finder, this);
        // Closing the finder without a pick leaves the earlier gift in place.
        if (const std::optional<FinderPick> pick = dialog.Show(47)) {
            m_gift = {pick->box(QStringLiteral("chosenGift")).toInt(),
                      pick->box(QStringLiteral("e2")).toString(),
                      pick->box(QStringLiteral("pointsPerUnit")).toInt()};
            e2->setText(m_gift.name);
            e4->setFocus();
        }
    });
    // textEdited is not emitted by clear, so emptying the box for a missing gift does not call
    // this handler again.
    connect(e4, &QLineEdit::textEdited, this, [this] {
        if (m_gift.goods == 0) {
            m_messages.ShowInfo(QStringLiteral("请先选择换领商品,然后再输入数量~!"));
            e4->clear();
            return;
        }
        // The same formula as in Redeem, so the price shown is the price taken: 3 pieces at 30
        // points show 90. An unreadable quantity shows 0.
        e5->setText(typed(e4).times(Money::fromInt(m_gift.pointsPerUnit)).rounded(0).toString(0));
    });
    // The right is tested first, so without it Redeem is not called. A refusal keeps the entries
    // for correction.
    connect(redeem, &QPushButton::clicked, this, [this] {
        if (!allowed(225) || !m_desk.Redeem(m_redeemer, m_gift, typed(e4)))
            return;
        // Both choices are dropped after a success, so the next redemption has to look the member
        // up again and starts from the new balance.
        m_redeemer.reset();
        m_gift = {};
        for (QLineEdit *box : {e1, e2, e4})
            box->clear();
        for (QLabel *label : {e3, e5, e6})
            label->clear();
        reloadRedemptions();
        e1->setFocus();
    });
    // Prints the rows of the list as they are shown, not a single redemption; with an empty list
    // it does nothing.
    connect(print, &QPushButton::clicked, this, [this] {
        if (redemptions->rowCount() == 0)
            return;
        PrintJob job;
        job.templateName = QStringLiteral("VIP积分换领回执");
        job.data = {{QStringLiteral("积分换领明细"), ModelSource(redemptions->model())}};
        job.variables = {{QStringLiteral("单据标题"), QStringLiteral("会员积分换领")}};
        PrintDocument(
            m_report, m_session, [](int) { return true; }, job);
    });
    return page;
}

// Left joins keep a redemption in the list even when its customer or goods row is gone. The newest
// 500 are shown, highest number first.
void TZCusPZfrm::reloadRedemptions()
{
    fill(redemptions, *m_dm.Connection1(),
         m_dm.Connection1()->exec(QStringLiteral(
             "select r.单号,r.VIP号,c.名称,g.品名,r.数量,r.积分,r.输入日期 from POS积分换领表 r "
             "left join Zorvik_客户资料 c on c.编号=r.单位 left join 商品资料 g on "
             "g.商品编号=r.编号 order by r.单号 desc limit 500")));
}

QWidget *TZCusPZfrm::changePage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *form = new QFormLayout;
    c1 = new QLineEdit;
    c2 = new QLabel;
    c3 = new QLabel;
    c5 = new QComboBox;
    // The blank first entry forces a deliberate choice, and the other two are the exact texts that
    // ChangePoints compares with.
    c5->addItems({QString(), QStringLiteral("增加"), QStringLiteral("减少")});
    c6 = new QLineEdit;
    c4 = new QLineEdit;
    form->addRow(QStringLiteral("VIP号码"), c1);
    form->addRow(QStringLiteral("客户名称"), c2);
    form->addRow(QStringLiteral("尚有积分"), c3);
    form->addRow(QStringLiteral("变动类型"), c5);
    form->addRow(QStringLiteral("变动积分"), c6);
    form->addRow(QStringLiteral("变动说明"), c4);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    auto *record = button(QStringLiteral("录入"), page, buttons);
    buttons->addStretch();
    layout->addLayout(buttons);
    changes = listOf({QStringLiteral("单号"), QStringLiteral("VIP号"), QStringLiteral("日期"),
                      QStringLiteral("变动客户"), QStringLiteral("变动类型"),
                      QStringLiteral("积分"), QStringLiteral("说明"), QStringLiteral("经办人员")});
    layout->addWidget(changes, 1);
    // Works like the lookup on the redemption page but keeps its member in m_changed, so the two
    // tabs do not disturb each other.
    connect(c1, &QLineEdit::returnPressed, this, [this] {
        m_changed = m_desk.FindMember(c1->text());
        c2->setText(m_changed ? m_changed->name : QString());
        c3->setText(m_changed ? m_changed->points.toString(0) : QString());
        (m_changed ? static_cast<QWidget *>(c5) : c1)->setFocus();
    });
    // A text that is no whole number becomes 0 through toInt, which ChangePoints refuses.
    connect(record, &QPushButton::clicked, this, [this] {
        if (!allowed(224) ||
            !m_desk.ChangePoints(m_changed, c5->currentText(), c6->text().toInt(), c4->text()))
            return;
        m_changed.reset();
        for (QLineEdit *box : {c1, c4, c6})
            box->clear();
        c2->clear();
        c3->clear();
        // Back to the blank entry, so the kind of the last change is not carried over to the next
        // member.
        c5->setCurrentIndex(0);
        reloadChanges();
        c1->setFocus();
    });
    return page;
}

// The operator's name is joined in for the last column; left joins keep changes whose customer or
// operator is no longer found.
void TZCusPZfrm::reloadChanges()
{
    fill(changes, *m_dm.Connection1(),
         m_dm.Connection1()->exec(QStringLiteral(
             "select v.编号,v.VIP,v.日期,c.名称,v.类型,v.积分,v.说明,o.操作员 from "
             "POS积分变动表 v left join Zorvik_客户资料 c on c.编号=v.客户 left join 操作员 "
             "o on o.编号=v.操作员 order by v.编号 desc limit 500")));
}

// The form below the list serves both new and existing gifts. m_giftGoods holds the goods number,
// which has no box of its own, and is set either by selecting a row or by the finder.
QWidget *TZCusPZfrm::giftPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    gifts = listOf({QStringLiteral("序号"), QStringLiteral("商品编号"), QStringLiteral("品名"),
                    QStringLiteral("数量"), QStringLiteral("单位"), QStringLiteral("积分"),
                    QStringLiteral("停用")});
    layout->addWidget(gifts, 1);
    auto *form = new QHBoxLayout;
    a1 = new QLineEdit;
    a1->setReadOnly(true);
    a2 = new QLineEdit;
    a2->setReadOnly(true);
    a3 = new QLineEdit;
    a4 = new QLineEdit;
    form->addWidget(new QLabel(QStringLiteral("品名")));
    form->addWidget(a1, 2);
    auto *find = button(QStringLiteral("查找"), page, form);
    form->addWidget(new QLabel(QStringLiteral("单位")));
    form->addWidget(a2);
    form->addWidget(new QLabel(QStringLiteral("数量")));
    form->addWidget(a3);
    form->addWidget(new QLabel(QStringLiteral("积分")));
    form->addWidget(a4);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    auto *add = button(QStringLiteral("新增"), page, buttons);
    auto *modify = button(QStringLiteral("修改"), page, buttons);
    auto *remove = button(QStringLiteral("删除"), page, buttons);
    auto *leave = button(QStringLiteral("退出"), page, buttons);
    buttons->addStretch();
    layout->addLayout(buttons);
    // Copies the selected gift into the form. Without a row, as when the list is being refilled,
    // the form keeps what it shows.
    connect(gifts, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row < 0)
            return;
        // Column 1 is the goods number; column 0 is the catalogue row's own key, which save and
        // remove read through keyOf.
        m_giftGoods = gifts->item(row, 1)->data(Qt::UserRole).toInt();
        a1->setText(gifts->item(row, 2)->text());
        a3->setText(gifts->item(row, 3)->text());
        a2->setText(gifts->item(row, 4)->text());
        a4->setText(gifts->item(row, 5)->text());
    });
    // Replaces the goods, name and unit but not the selected row, so "修改" afterwards puts the new
    // goods into that catalogue entry.
    connect(find, &QPushButton::clicked, this, [this] {
        Finder finder(m_session, m_dm, m_messages);
        FinderDialog dialog(finder, this);
        if (const std::optional<FinderPick> pick = dialog.Show(15)) {
            m_giftGoods = pick->box(QStringLiteral("chosenGoods")).toInt();
            a1->setText(pick->box(QStringLiteral("a1")).toString());
            a2->setText(pick->box(QStringLiteral("a2")).toString());
            a3->setFocus();
        }
    });
    // Shared by "新增" and "修改". A new gift passes no row, even while one is selected, which makes
    // SaveGift insert; a change passes the key of the current row.
    const auto save = [this](bool isNew) {
        if (!allowed(154))
            return;
        const std::optional<int> row =
            isNew ? std::nullopt : std::optional<int>(keyOf(gifts).toInt());
        if (m_desk.SaveGift(row, m_giftGoods, a1->text(), a2->text(), typed(a3), typed(a4)))
            reloadGifts();
    };
    connect(add, &QPushButton::clicked, this, [save] { save(true); });
    // Without a current row the key would read as 0, so the click is ignored.
    connect(modify, &QPushButton::clicked, this, [this, save] {
        if (gifts->currentRow() >= 0)
            save(false);
    });
    // The row is tested before the right, so a click with nothing selected ends before the right
    // is asked.
    connect(remove, &QPushButton::clicked, this, [this] {
        if (gifts->currentRow() < 0 || !allowed(154))
            return;
        m_desk.DeleteGift(keyOf(gifts).toInt(), a1->text());
        // DeleteGift does not report whether the user agreed, so the list is read again either
        // way.
        reloadGifts();
    });
    connect(leave, &QPushButton::clicked, this, &QDialog::accept);
    return page;
}

void TZCusPZfrm::reloadGifts()
{
    // Sorted by points, so a gift can move to another place once its points are changed.
    fill(gifts, *m_dm.Connection1(),
         m_dm.Connection1()->exec(QStringLiteral(
             "select 自动编号,编号,品名,数量,单位,积分,停用 from POS积分活动表 order by 积分")));
}

// m_birthdayMember is the customer the buttons act on, set by the finder or by selecting a row; b2
// shows the name that goes with it. The combo and box after the buttons filter the list.
QWidget *TZCusPZfrm::birthdayPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    birthdays =
        listOf({QStringLiteral("编号"), QStringLiteral("客户名称"), QStringLiteral("联系电话"),
                QStringLiteral("生日日期"), QStringLiteral("提示")});
    layout->addWidget(birthdays, 1);
    auto *form = new QHBoxLayout;
    b2 = new QLabel;
    b2->setMinimumWidth(160);
    b3 = new QComboBox;
    b4 = new QComboBox;
    // Months and days are two-digit texts, such as "05" for May. They are stored like that, and
    // both the month search and the selection of a row depend on the leading zero.
    for (int month = 1; month <= 12; ++month)
        b3->addItem(QStringLiteral("%1").arg(month, 2, 10, QChar(u'0')));
    for (int day = 1; day <= 31; ++day)
        b4->addItem(QStringLiteral("%1").arg(day, 2, 10, QChar(u'0')));
    form->addWidget(new QLabel(QStringLiteral("会员")));
    form->addWidget(b2);
    auto *choose = button(QStringLiteral("选择"), page, form);
    form->addWidget(new QLabel(QStringLiteral("月")));
    form->addWidget(b3);
    form->addWidget(new QLabel(QStringLiteral("日")));
    form->addWidget(b4);
    form->addStretch();
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    auto *add = button(QStringLiteral("新增"), page, buttons);
    auto *modify = button(QStringLiteral("修改"), page, buttons);
    auto *remove = button(QStringLiteral("删除"), page, buttons);
    e_2 = new QComboBox;
    e_2->addItems({QStringLiteral("按会员名称查询"), QStringLiteral("按会员VIP卡号"),
                   QStringLiteral("按会员生日月份")});
    buttons->addWidget(e_2);
    b1 = new QLineEdit;
    buttons->addWidget(b1);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(choose, &QPushButton::clicked, this, [this] {
        Finder finder(m_session, m_dm, m_messages);
        FinderDialog dialog(finder, this);
        if (const std::optional<FinderPick> pick = dialog.Show(72)) {
            // The finder hands back a list of named values, of which the number is needed here.
            for (const HandBackValue &value : pick->values)
                if (value.name == QStringLiteral("编号"))
                    m_birthdayMember = value.value.toInt();
            // The name is read from the customer table by that number.
            b2->setText(m_dm.LookupStr(QStringLiteral("名称"), QStringLiteral("Zorvik_客户资料"),
                                       QStringLiteral("编号"), m_birthdayMember));
        }
    });
    connect(birthdays, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row < 0)
            return;
        m_birthdayMember = birthdays->item(row, 0)->data(Qt::UserRole).toInt();
        b2->setText(birthdays->item(row, 1)->text());
        // The list joins month and day with a hyphen, so "05-17" splits into "05" and "17". value
        // gives an empty text for a missing part, and a text that is not among the entries leaves
        // the combo as it was.
        const QStringList date = birthdays->item(row, 3)->text().split(u'-');
        b3->setCurrentText(date.value(0));
        b4->setCurrentText(date.value(1));
    });
    // The tests run in order: without the right nothing is saved, and without a save the list is
    // not read again.
    const auto save = [this](bool isNew) {
        if (allowed(226) && m_desk.SaveBirthday(isNew, m_birthdayMember, b2->text(),
                                                b3->currentText(), b4->currentText()))
            reloadBirthdays();
    };
    connect(add, &QPushButton::clicked, this, [save] { save(true); });
    connect(modify, &QPushButton::clicked, this, [save] { save(false); });
    connect(remove, &QPushButton::clicked, this, [this] {
        if (birthdays->currentRow() < 0 || !allowed(226))
            return;
        m_desk.DeleteBirthday(m_birthdayMember, b2->text());
        reloadBirthdays();
    });
    // Connected after the combo has its entries, so filling it does not already start a query.
    // From here on, typing or changing the kind filters at once.
    connect(b1, &QLineEdit::textEdited, this, &TZCusPZfrm::reloadBirthdays);
    connect(e_2, &QComboBox::currentIndexChanged, this, &TZCusPZfrm::reloadBirthdays);
    return page;
}

// Rebuilds the list from the filter. The local variable typed hides the helper function of that
// name inside this method.
void TZCusPZfrm::reloadBirthdays()
{
    // The null tests let this run before the filter widgets exist, in which case it lists by name
    // with an empty text.
    const QString typed = b1 ? b1->text().trimmed() : QString();
    const int kind = e_2 ? e_2->currentIndex() : 0;
    const Dialect &dialect = m_dm.Connection1()->dialect();
    // By name or card any part matches; by month ("5" or "05") the month itself.
    const QString condition =
        kind == 2 ? QStringLiteral("b.月=:t")
                  : QStringLiteral("%1 %2 :t%3")
                        .arg(kind == 1 ? QStringLiteral("cast(c.卡号 as varchar(20))")
                                       : QStringLiteral("c.名称"),
                             dialect.caseInsensitiveLike(), Dialect::likeEscape());
    // An empty month would become "00" below and match no birthday entered on this page, so this
    // case drops the condition.
    const bool everyMonth = kind == 2 && typed.isEmpty();
    // "5" becomes "05" and "12" stays as it is. A text that is no number becomes "00" and finds
    // none of the months offered by the page.
    const QString value = kind == 2 ? QStringLiteral("%1").arg(typed.toInt(), 2, 10, QChar(u'0'))
                                    : Dialect::likeContains(typed);
    // The parameter set is left empty together with the condition, as the statement then has no
    // ":t".
    fill(birthdays, *m_dm.Connection1(),
         m_dm.Connection1()->exec(
             QStringLiteral("select b.编号,c.名称,c.电话,b.月||'-'||b.日,b.提示 from 会员资料 b "
                            "left join Zorvik_客户资料 c on c.编号=b.编号 where ") +
                 (everyMonth ? QStringLiteral("1=1") : condition) +
                 QStringLiteral(" order by b.编号 desc limit 500"),
             everyMonth ? SqlParams() : SqlParams{{"t", value}}));
}

// The start-up order matters: the tables and connections are made first, then the branch is reset,
// and the first list is shown last.
TYhyzfcsfrm::TYhyzfcsfrm(const WindowContext &context)
    : m_session(context.session)
    , m_dm(context.dm)
    , m_messages(context.messages)
    , m_report(context.report)
    , m_documents(context.documents)
    , m_records(context.session, *context.dm.Connection1())
{
    setObjectName(QStringLiteral("TYhyzfcsfrm"));
    setWindowTitle(QStringLiteral("会员积分记录查询和积分操作"));
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    f1 = new QLineEdit;
    c1 = new QRadioButton(QStringLiteral("按会员号"));
    // One button is checked from the start; as siblings in the same window the three exclude each
    // other, so a search has exactly one kind.
    c1->setChecked(true);
    c2 = new QRadioButton(QStringLiteral("客户名称"));
    c3 = new QRadioButton(QStringLiteral("会员电话号码"));
    auto *branch = new QPushButton(QStringLiteral("机构"));
    di2 = new QLabel(QStringLiteral("所有机构"));
    auto *find = new QPushButton(QStringLiteral("查询"));
    auto *print = new QToolButton;
    print->setText(QStringLiteral("打印"));
    // The button has no action of its own and opens its menu on the first press.
    print->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(print);
    print->setMenu(menu);
    auto *leave = new QPushButton(QStringLiteral("退出"));
    for (QWidget *widget :
         std::initializer_list<QWidget *>{f1, c1, c2, c3, branch, di2, find, print, leave})
        bar->addWidget(widget);
    bar->addStretch();
    layout->addLayout(bar);
    upperCaption = new QLabel;
    layout->addWidget(upperCaption);
    members =
        listOf({QStringLiteral("贵宾号"), QStringLiteral("会员名称"), QStringLiteral("积分")});
    layout->addWidget(members, 1);
    lowerCaption = new QLabel;
    layout->addWidget(lowerCaption);
    movements =
        listOf({QStringLiteral("贵宾号"), QStringLiteral("单号"), QStringLiteral("结算单号"),
                QStringLiteral("积分变动"), QStringLiteral("结算日期")});
    layout->addWidget(movements, 1);

    connect(f1, &QLineEdit::returnPressed, this, &TYhyzfcsfrm::search);
    connect(find, &QPushButton::clicked, this, &TYhyzfcsfrm::search);
    connect(leave, &QPushButton::clicked, this, [this] { CloseOwnWindow(this); });
    connect(branch, &QPushButton::clicked, this,
            [this] { OpenBranchPicker(m_session, m_dm, m_messages, 100, di2, this); });
    // Moving through the members reloads the lower list; the cell numbers sent by the signal are
    // dropped, because showMovements reads the current row itself.
    connect(members, &QTableWidget::currentCellChanged, this, &TYhyzfcsfrm::showMovements);
    // Picking a movement opens the bill whose number stands in column 1.
    OnPick(movements, this, [this](const QModelIndex &at) {
        if (movements->rowCount() > 0)
            OpenBillByNumber(m_dm, m_messages, m_documents, m_session.EditionName,
                             movements->item(at.row(), 1)->text());
    });
    menu->addAction(QStringLiteral("打印会员积分明细报表"), this, &TYhyzfcsfrm::printMovements);
    menu->addAction(QStringLiteral("打印会员积分记录页面"), this, [this] {
        PreviewGrid(movements, QStringLiteral("会员积分明细数据"), m_session.TodayText);
    });
    // The kind is captured by value because the loop variable is gone by the time the menu is
    // used.
    for (int kind : {1, 2}) {
        menu->addAction(kind == 1 ? QStringLiteral("导出Excel数据") : QStringLiteral("导出WEB页面"),
                        this, [this, kind] {
                            ExportGrid(*movements->model(), ExportColumnsOf(*movements->model()),
                                       kind, QStringLiteral("会员积分明细数据"),
                                       m_session.TodayText, InteractiveExport(this, &m_messages));
                        });
    }
    // The report branch lives in the session, not in this window. Without the reset a value left
    // there would narrow the searches while the label still says all branches.
    m_session.ReportBranchId = 0;
    showMembers(m_records.TopMembers());
}

// m_members is stored before the table changes, since each change of the current cell can run
// showMovements, which looks the member up there by row.
void TYhyzfcsfrm::showMembers(const QList<MemberTotal> &found)
{
    m_members = found;
    members->setRowCount(int(found.size()));
    for (int row = 0; row < found.size(); ++row) {
        members->setItem(row, 0, new QTableWidgetItem(QString::number(found[row].card)));
        members->setItem(row, 1, new QTableWidgetItem(found[row].name));
        members->setItem(row, 2, new QTableWidgetItem(found[row].points.toString(2)));
    }
    // Kept as a field because printMovements puts the same text on the report.
    m_caption = MemberRecords::Caption(found);
    upperCaption->setText(m_caption);
    if (!found.isEmpty())
        members->selectRow(0);
    // Called directly because selectRow reports nothing when the current cell stays where it was,
    // as when a new search replaces the member in the first row. It also clears the lower list
    // after an empty search.
    showMovements();
}

void TYhyzfcsfrm::showMovements()
{
    const int row = members->currentRow();
    // Covers both no selection and a row beyond the current members; the old movements are removed
    // so they cannot be taken for another member's.
    if (row < 0 || row >= m_members.size()) {
        movements->setRowCount(0);
        lowerCaption->setText(QStringLiteral("没有会员积分明细数据，请重新查询~！"));
        return;
    }
    const MemberTotal &member = m_members[row];
    const QList<PointsRecord> records = m_records.Movements(member.card);
    movements->setRowCount(int(records.size()));
    // The caption's total is added up from the movements listed here, not taken from the member's
    // total in the upper list.
    Money sum;
    for (int line = 0; line < records.size(); ++line) {
        const PointsRecord &record = records[line];
        sum += record.points;
        const QStringList cells{QString::number(member.card), record.number, record.settlement,
                                record.points.toString(2),
                                record.moment.toString(QStringLiteral("yyyy-MM-dd"))};
        // The cells follow the headings given to listOf in the constructor; the bill number has to
        // stay in column 1 for the pick handler.
        for (int column = 0; column < cells.size(); ++column)
            movements->setItem(line, column, new QTableWidgetItem(cells[column]));
    }
    lowerCaption->setText(QStringLiteral("【会员名称：%1】【VIP卡号= %2】【积分= %3】")
                              .arg(member.name)
                              .arg(member.card)
                              .arg(sum.toString(2)));
}

// The checked button chooses the kind, with the telephone as the remaining case.
void TYhyzfcsfrm::search()
{
    const MemberRecords::SearchBy by = c1->isChecked()   ? MemberRecords::SearchBy::Card
                                       : c2->isChecked() ? MemberRecords::SearchBy::Name
                                                         : MemberRecords::SearchBy::Phone;
    const QString text = f1->text().trimmed();
    // Search would return an empty list for these texts. Stopping here keeps the present list on
    // screen and avoids the message that nothing was found.
    if (text.isEmpty() || text == QStringLiteral("0"))
        return;
    const QList<MemberTotal> found = m_records.Search(by, text, m_session.ReportBranchId);
    if (found.isEmpty())
        m_messages.ShowInfo(QStringLiteral("本会员没有消费记录或没有此会资料，请查询客户记录~!"));
    // An empty result is shown too, so the lists do not keep members from an earlier search.
    showMembers(found);
}

// Prints the movements of the selected member, with the caption of the whole member list as the
// description of the query. Without movements it does nothing.
void TYhyzfcsfrm::printMovements()
{
    if (movements->rowCount() == 0)
        return;
    PrintJob job;
    job.templateName = QStringLiteral("会员积分明细");
    job.data = {{QStringLiteral("会员积分明细"), ModelSource(movements->model())}};
    job.variables = {{QStringLiteral("单据标题"),
                      m_session.CompanyName + QStringLiteral("会员积分明细数据报表")},
                     {QStringLiteral("查询内容"), m_caption}};
    PrintDocument(
        m_report, m_session, [](int) { return true; }, job);
}
