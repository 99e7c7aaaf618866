/*
 * Lays out the contract window on the record window base and turns its widgets into calls on one
 * ContractRules object, which holds the data. A search or a quick query builds a statement and
 * runs it through the base or the rules. Typing a customer name while editing asks the rules for
 * suggestions, which the side grid shows; a pick copies one into the contract and closes the grid.
 * The stored addresses pass through ContractWebAddress before they are opened.
 */
#include "service/projects/web_contract_window.h"

#include "common/frame/named_button.h"
#include "common/grid/data_grid.h"
#include "common/routines/data_module.h"
#include "common/ui/keyboard_rules.h"
#include "core/data/dataset_model.h"
#include "service/projects/web_contract_rules.h"

#include <QButtonGroup>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// The cast is unchecked. It holds because the constructor below hands the base a ContractRules; if
// another rules type is passed there, this must change with it.
ContractRules &Contracts(RecordRules &rules)
{
    return static_cast<ContractRules &>(rules);
}

} // namespace

Tzkjhlfrm::Tzkjhlfrm(const WindowContext &context, QWidget *parent)
    : RecordWindow(context.session, context.messages, context.report,
                   std::make_unique<ContractRules>(context.session, context.dm, context.messages,
                                                   context.program.webPlatformAddress),
                   QStringLiteral("软件网站业务管理"), false, parent)
{
    setObjectName(QStringLiteral("Tzkjhlfrm"));
    // The lambdas below capture this reference and run long after the constructor returns. They
    // refer to the rules object itself, not to the local name, so the rules have to live as long
    // as the buttons and the grid.
    ContractRules &contracts = Contracts(rules());
    addToolButton("quickOpen", QStringLiteral("全部未完成项目查询"),
                  [&contracts] { contracts.QuickQuery(ContractQuickQuery::Open); });
    addToolButton("quickReminder", QStringLiteral("到期提醒项目查询"),
                  [&contracts] { contracts.QuickQuery(ContractQuickQuery::Reminder); });
    addToolButton("quickExpired", QStringLiteral("过期项目查询"),
                  [&contracts] { contracts.QuickQuery(ContractQuickQuery::Expired); });

    searchControl(new QLabel(QStringLiteral("查询内容：")));
    searchText = searchControl(new QLineEdit);
    searchText->setObjectName(QStringLiteral("searchText"));
    // Radio buttons with the same parent form one exclusive set. The two groups split them, so
    // that one status and one text kind can be checked at the same time.
    auto *statuses = new QButtonGroup(this);
    auto *kinds = new QButtonGroup(this);
    // Each tuple carries the address of a member pointer, so the loop both creates the button and
    // stores it in its member. The six members have no value before this loop and must not be used
    // above it.
    for (auto [button, caption, group] :
         {std::tuple{&completed, "已完成", statuses}, std::tuple{&open, "未完成", statuses},
          std::tuple{&cancelled, "已取消", statuses}, std::tuple{&all, "所有资料", statuses},
          std::tuple{&byCustomer, "客户名称或联系人", kinds},
          std::tuple{&byProject, "工程项目或进度备注", kinds}}) {
        *button = searchControl(new QRadioButton(QString::fromUtf8(caption)));
        group->addButton(*button);
    }
    // One button of each group starts checked, so the first search already has a definite status
    // and text kind.
    all->setChecked(true);
    byCustomer->setChecked(true);
    b6 = searchControl(NamedToolButton("b6", QStringLiteral("查询")));
    searchRow()->addStretch();
    disableWhileEditing({searchText, b6});
    connect(b6, &QToolButton::clicked, this, [this] { search(); });
    // Return in an empty box does nothing, whereas the b6 button also searches with an empty text.
    connect(searchText, &QLineEdit::returnPressed, this, [this] {
        if (!searchText->text().isEmpty())
            search();
    });

    addReadOnly(QStringLiteral("序    号"), QStringLiteral("单号"));
    // Kept in a local because typing in this box drives the suggestion grid further down.
    QLineEdit *customer = addLine(QStringLiteral("客户名称"), QStringLiteral("公司"));
    addLine(QStringLiteral("联 系 人"), QStringLiteral("联系人"));
    addLine(QStringLiteral("联系电话"), QStringLiteral("电话"));
    addLine(QStringLiteral("联系地址"), QStringLiteral("地址"), 2);
    addLine(QStringLiteral("邮政编码"), QStringLiteral("邮编"));
    addLine(QStringLiteral("电子邮箱"), QStringLiteral("邮箱"));
    addLine(QStringLiteral("QQ 号 码"), QStringLiteral("QQ"));
    addChoices(QStringLiteral("项目类型"), QStringLiteral("项目"), ContractProjectTypes());
    addLine(QStringLiteral("会员名称"), QStringLiteral("会员"));
    addDate(QStringLiteral("开始日期"), QStringLiteral("开始日期"));
    addDate(QStringLiteral("到期日期"), QStringLiteral("到期日期"));
    addDate(QStringLiteral("提醒日期"), QStringLiteral("提醒日期"));
    addLine(QStringLiteral("管理平台"), QStringLiteral("平台"), 2);
    addLine(QStringLiteral("域名"), QStringLiteral("域名"));
    // Three boxes share the caption 密码; only the field name tells them apart: 域密 for the domain,
    // 空密 for the web space, 数密 for the database.
    addLine(QStringLiteral("密码"), QStringLiteral("域密"));
    addLine(QStringLiteral("备案号"), QStringLiteral("备案"));
    addLine(QStringLiteral("空 间 IP"), QStringLiteral("空IP"));
    addLine(QStringLiteral("FTP名"), QStringLiteral("FTP"));
    addLine(QStringLiteral("密码"), QStringLiteral("空密"));
    addLine(QStringLiteral("数据库IP"), QStringLiteral("数IP"));
    addLine(QStringLiteral("数据库名"), QStringLiteral("数名"));
    addLine(QStringLiteral("密码"), QStringLiteral("数密"));
    addLine(QStringLiteral("价格备注"), QStringLiteral("价格"));
    addLine(QStringLiteral("完成进度"), QStringLiteral("进度"), 2);
    addLine(QStringLiteral("备注"), QStringLiteral("备注"), 3);
    addFlag(QStringLiteral("已完成"), QStringLiteral("完成"));
    addFlag(QStringLiteral("已取消"), QStringLiteral("取消"));
    addButtonBeside(
        QStringLiteral("平台"), "openPlatform", QStringLiteral("打开"),
        [this] { openAddress(QStringLiteral("平台"), false); }, false);
    // The flag is true here, so a domain typed without a scheme still opens as http; the 平台 button
    // above passes false and needs a full address.
    addButtonBeside(
        QStringLiteral("域名"), "openDomain", QStringLiteral("打开"),
        [this] { openAddress(QStringLiteral("域名"), true); }, false);
    // These calls look up the box by its field, so they must follow the addLine calls that create
    // 域密, 空密 and 数密.
    maskPassword(QStringLiteral("域密"), "revealDomain");
    maskPassword(QStringLiteral("空密"), "revealSpace");
    maskPassword(QStringLiteral("数密"), "revealDatabase");
    firstField = QStringLiteral("公司");

    g3 = new DataGrid;
    g3->setObjectName(QStringLiteral("g3"));
    // The model shows the rules' own suggestion dataset, the one that Suggest fills and
    // TakeSuggestion reads, so the row picked in the grid and the row copied come from the same
    // data.
    auto *suggestionModel = new DatasetModel(&contracts.suggestions(), this);
    suggestionModel->setReadOnly(true);
    suggestionModel->setColumnFields(
        {QStringLiteral("名称"), QStringLiteral("联系人"), QStringLiteral("地区")});
    g3->setModel(suggestionModel);
    g3->setFixedWidth(320);
    g3->hide();
    addSidePanel(g3);
    // textEdited fires for typing but not for setText, so filling the box from code starts no new
    // lookup. The grid shows only when the lookup left an open dataset with rows; a text without
    // matches hides it again.
    connect(customer, &QLineEdit::textEdited, this, [this, &contracts](const QString &text) {
        RunGuarded(messages(), [&] { contracts.Suggest(text); });
        g3->setVisible(contracts.suggestions().isOpen() && !contracts.suggestions().isEmpty());
    });
    // The result of TakeSuggestion is not read: the grid closes after a pick even if nothing was
    // copied.
    OnPick(g3, this, [this, &contracts] {
        RunGuarded(messages(), [&] { contracts.TakeSuggestion(); });
        g3->hide();
    });

    showList({{QStringLiteral("项目"), {}},
              {QStringLiteral("开始日期"), {}},
              {QStringLiteral("到期日期"), {}},
              {QStringLiteral("公司"), {}},
              {QStringLiteral("联系人"), {}},
              {QStringLiteral("QQ"), {}},
              {QStringLiteral("完成"), {}},
              {QStringLiteral("取消"), {}}});
}

// The field must have been added with addLine, as the cast to QLineEdit is unchecked. The button
// gets an empty click handler because pressed and released do the work: the text is readable only
// between the two. The box is the context of both connections, so they end with it.
void Tzkjhlfrm::maskPassword(const QString &field, const char *revealName)
{
    auto *edit = static_cast<QLineEdit *>(box(field));
    edit->setEchoMode(QLineEdit::Password);
    QToolButton *reveal = addButtonBeside(field, revealName, QStringLiteral("显示"), {}, false);
    reveal->setToolTip(QStringLiteral("按住显示密码"));
    connect(reveal, &QToolButton::pressed, edit, [edit] { edit->setEchoMode(QLineEdit::Normal); });
    connect(reveal, &QToolButton::released, edit,
            [edit] { edit->setEchoMode(QLineEdit::Password); });
}

// Opens the address stored in the current row of the list. A closed list yields an empty text,
// which for 平台 ends in the message and for 域名 in a silent return.
void Tzkjhlfrm::openAddress(const QString &field, bool domain)
{
    const QString text = rules().list().isOpen() ? rules().list().asString(field) : QString();
    if (domain && text.trimmed().isEmpty())
        return;
    // The check has to come before openUrl, which hands the address to the system's handler for
    // its scheme; anything other than http or https comes back empty and stops at the message.
    const QUrl url = ContractWebAddress(text, domain);
    if (url.isEmpty()) {
        messages().ShowInfo(QStringLiteral("只能打开 http 或 https 网址!"));
        return;
    }
    QDesktopServices::openUrl(url);
}

// The status falls through to All when none of the other three is checked, and any kind but
// byCustomer searches project and progress. The session's branch filter goes into the statement,
// so the search stays within the branch.
void Tzkjhlfrm::search()
{
    const ContractStatus status = completed->isChecked()   ? ContractStatus::Completed
                                  : open->isChecked()      ? ContractStatus::Open
                                  : cancelled->isChecked() ? ContractStatus::Cancelled
                                                           : ContractStatus::All;
    runSearch(ContractSearchQuery(rules().dm().Connection1()->dialect(), status,
                                  byCustomer->isChecked() ? ContractText::CustomerOrContact
                                                          : ContractText::ProjectOrProgress,
                                  searchText->text(), session().BranchAndFilter),
              searchText);
}

// Only hides the suggestions, once editing has ended; showing them is left to typing in the
// customer box. The base runs first.
void Tzkjhlfrm::showState()
{
    RecordWindow::showState();
    if (!rules().isEditing() && g3)
        g3->hide();
}
