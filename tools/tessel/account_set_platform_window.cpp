/*
 * Builds the dialog by hand and carries clicks to the AccountSetPlatform it owns. A command button
 * goes through run(), which calls the platform, refills the table from its rows and moves the
 * focus as it asks. While a command is still running, the platform can call back into this same
 * object through PlatformDialogs, for a file to choose or for progress to show. The catalog rows
 * and the current row live in the platform; the table is only a copy of them. load() fills in the
 * texts that depend on the settings.
 */
#include "tools/tessel/account_set_platform_window.h"

#include "common/routines/program_settings.h"
#include "common/routines/save_folder.h"
#include "common/ui/form_helpers.h"
#include "tools/common/tool_start.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Qt filters by the pattern inside the parentheses; the text before them is only the label.
const QString BackupFilter = QStringLiteral("bak(*.bak)");

// The item has no owner until the caller passes it to setItem(), which takes it over. Callers give
// only the horizontal alignment, as the vertical centring is added here.
QTableWidgetItem *cell(const QString &text, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

} // namespace

// The platform receives the window as its PlatformDialogs while the window is still being built:
// m_progress and the widgets come after m_platform, so the platform's constructor must not call
// back through it.
AccountSetPlatformWindow::AccountSetPlatformWindow(const Installation &installation,
                                                   Messages &messages,
                                                   PlatformEnvironment environment, QWidget *parent)
    : QDialog(parent)
    , m_installation(installation)
    , m_messages(messages)
    , m_platform(installation, messages, *this, std::move(environment))
{
    // Stands until load() puts the platform's own title in its place.
    setWindowTitle(PlatformTitle);

    // The widgets are made without a parent and get one from the layouts below. One left out of
    // every layout would have no parent to delete it.
    g3 = new QTableWidget(0, 3);
    g3->setHorizontalHeaderLabels(
        {QStringLiteral("账套名称"), QStringLiteral("建账日期"), QStringLiteral("账套代码")});
    g3->setColumnWidth(0, 150);
    g3->setColumnWidth(1, 60);
    g3->setColumnWidth(2, 130);
    // The last column takes whatever width is left over, so the 130 set for it above does not
    // hold.
    g3->horizontalHeader()->setStretchLastSection(true);
    g3->verticalHeader()->hide();
    g3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g3->setSelectionBehavior(QAbstractItemView::SelectRows);
    g3->setSelectionMode(QAbstractItemView::SingleSelection);
    g3->setAlternatingRowColors(true);
    g3->setStyleSheet(QStringLiteral("QTableWidget { background: white; "
                                     "alternate-background-color: #fff8dc; }"));

    Edit1 = new QLineEdit;
    Edit1->setMaxLength(40);
    Edit2 = new QLineEdit;
    Edit2->setMaxLength(40);
    // The code of the chosen set, shown only: a new set's code is made from its catalog row.
    Edit2->setReadOnly(true);
    Edit2->setToolTip(QStringLiteral("所选账套的代码；新增账套的代码由程序自动生成"));
    B7 = new QPushButton(QStringLiteral("打开账套"));
    XPButton4 = new QPushButton(QStringLiteral("新增账套"));
    XPButton5 = new QPushButton(QStringLiteral("修改账套"));
    XPButton6 = new QPushButton(QStringLiteral("删除账套"));
    XPButton3 = new QPushButton(QStringLiteral("附加数据库"));
    XPButton2 = new QPushButton(QStringLiteral("备份数据库"));
    XPButton1 = new QPushButton(QStringLiteral("还原数据库"));
    XPButton7 = new QPushButton(QStringLiteral("安装帮助指南"));
    XPButton9 = new QPushButton(QStringLiteral("升级最新程序"));
    // Nothing to upgrade from here: programs come with the installation's packages.
    XPButton9->setEnabled(false);

    auto *left = new QWidget;
    left->setFixedWidth(393);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(g3, 1);
    auto *boxes = new QHBoxLayout;
    boxes->addWidget(new QLabel(QStringLiteral("账套名称:")));
    boxes->addWidget(Edit1, 1);
    boxes->addWidget(new QLabel(QStringLiteral("代码:")));
    boxes->addWidget(Edit2, 1);
    boxes->addWidget(B7);
    leftLayout->addLayout(boxes);
    auto *commands = new QHBoxLayout;
    for (QPushButton *button : {XPButton4, XPButton5, XPButton6})
        commands->addWidget(button);
    leftLayout->addLayout(commands);

    m_place = new QLabel;
    m_place->setWordWrap(true);
    // A first text only; load() replaces it with the deployment label.
    l2 = new QLabel(QStringLiteral("本软件是单机版"));
    auto *steps = new QGridLayout;
    steps->addWidget(XPButton3, 0, 0);
    steps->addWidget(
        new QLabel(QStringLiteral("第 1 步骤  安装SQL数据库平台\n第 2 步骤  附加软件所需数据库")),
        0, 1);
    steps->addWidget(XPButton2, 1, 0);
    steps->addWidget(XPButton7, 1, 1);
    steps->addWidget(XPButton1, 2, 0);
    steps->addWidget(XPButton9, 2, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(m_place);
    right->addLayout(steps);
    right->addStretch(1);
    right->addWidget(l2);
    auto *hint = new QLabel(QStringLiteral("如果是局域网主机请先运行服务器程序"));
    hint->setWordWrap(true);
    right->addWidget(hint);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(left);
    layout->addLayout(right, 1);

    // The window keeps one size: the classic 646 by 303, or what the texts need in this font.
    setFixedSize(sizeHint().expandedTo(QSize(646, 303)));

    // These seven buttons hand run() a member pointer, so that the refresh and the focus rule are
    // written once. A new command that can change the list belongs here too.
    connect(B7, &QPushButton::clicked, this, [this] { run(&AccountSetPlatform::OpenList); });
    connect(XPButton4, &QPushButton::clicked, this, [this] { run(&AccountSetPlatform::NewSet); });
    connect(XPButton5, &QPushButton::clicked, this,
            [this] { run(&AccountSetPlatform::RenameSet); });
    connect(XPButton6, &QPushButton::clicked, this,
            [this] { run(&AccountSetPlatform::DeleteSet); });
    connect(XPButton2, &QPushButton::clicked, this, [this] { run(&AccountSetPlatform::BackUp); });
    connect(XPButton1, &QPushButton::clicked, this, [this] { run(&AccountSetPlatform::Restore); });
    connect(XPButton3, &QPushButton::clicked, this, [this] { run(&AccountSetPlatform::Attach); });
    // Does not touch the list, so it bypasses run(). The settings are read at each click, not kept
    // from the start.
    connect(XPButton7, &QPushButton::clicked, this, [this] {
        OpenHelpPage(m_messages, ProgramSettings::read(m_installation).installationGuideUrl,
                     QStringLiteral("Help/InstallationGuide"));
    });
    // textEdited comes from typing only, not from setText(), so filling the box after a row click
    // does not write back to the platform.
    connect(Edit1, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_platform.setNameBox(text); });
    // SelectRow() goes first because it fills the name and code that the two boxes then copy.
    // cellClicked comes from the mouse; the selectRow() call in showList() does not raise it.
    connect(g3, &QTableWidget::cellClicked, this, [this](int row) {
        m_platform.SelectRow(row);
        Edit1->setText(m_platform.nameBox());
        Edit2->setText(m_platform.codeBox());
    });
}

// Defined here because the header only declares QProgressDialog, and unique_ptr needs the whole
// type to delete it. m_progress goes before the QDialog base deletes its children, so a dialog
// still open is not deleted twice.
AccountSetPlatformWindow::~AccountSetPlatformWindow() = default;

// On failure the texts set by the constructor stay, and the caller is expected to give up the
// window.
bool AccountSetPlatformWindow::load()
{
    if (!m_platform.Show())
        return false;
    setWindowTitle(m_platform.title());
    l2->setText(m_platform.deploymentText());
    m_place->setText(m_platform.placeText());
    return true;
}

void AccountSetPlatformWindow::run(void (AccountSetPlatform::*command)())
{
    (m_platform.*command)();
    // Commands return nothing, so the list is redrawn after a refusal as well as after a success.
    showList();
    // Reading the focus resets it to None, so it is asked once per command. None leaves the focus
    // where it is.
    switch (m_platform.takeFocus()) {
    case AccountSetPlatform::Focus::OpenButton:
        B7->setFocus();
        break;
    case AccountSetPlatform::Focus::NameBox:
        Edit1->setFocus();
        break;
    case AccountSetPlatform::Focus::None:
        break;
    }
}

void AccountSetPlatformWindow::showList()
{
    const std::vector<CatalogRow> &rows = m_platform.rows();
    // Shrinking the count deletes the surplus rows with their items, and setItem() below deletes
    // the item it replaces, so refilling leaves nothing behind. An empty catalog gives an empty
    // table.
    g3->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const CatalogRow &row = rows[std::size_t(i)];
        g3->setItem(i, 0, cell(row.name));
        g3->setItem(i, 1, cell(row.created.toString(QStringLiteral("yyyy-MM-dd"))));
        g3->setItem(i, 2, cell(row.code, Qt::AlignHCenter));
    }
    g3->resizeColumnToContents(1); // a whole date, whatever the font
    // -1 means that no row is current.
    if (m_platform.currentRow() >= 0)
        g3->selectRow(m_platform.currentRow());
}

QString AccountSetPlatformWindow::chooseBackupFile(const QString &proposedName)
{
    return ChooseBackupFile(this, QStringLiteral("备份数据库"), proposedName);
}

QString AccountSetPlatformWindow::chooseRestoreFile()
{
    // Backups are where the operator saves them.
    QFileDialog dialog(this, QStringLiteral("还原数据库"), SaveDialogFolder(), BackupFilter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("bak"));
    // Cancelling gives an empty path, and value(0) gives the same if nothing was selected, so the
    // platform sees one answer for both.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

// The first call of a long step makes the dialog and later calls reuse it. Once cancelled, it goes
// on answering false until progressEnded() drops it.
bool AccountSetPlatformWindow::progress(const QString &step, int percent)
{
    if (!m_progress) {
        m_progress = std::make_unique<QProgressDialog>(step, QStringLiteral("取消"), 0, 100, this);
        // Blocks input to the window beneath, so that processEvents() below cannot start a second
        // command inside the running one.
        m_progress->setWindowModality(Qt::WindowModal);
        m_progress->setMinimumDuration(0);
        // By default Qt resets and hides the dialog on reaching 100; here it stays up for a
        // following step, until progressEnded().
        m_progress->setAutoReset(false);
        m_progress->setAutoClose(false);
    }
    m_progress->setLabelText(step);
    if (percent < 0) {
        // An empty range makes Qt show a busy bar: -1 gives 0 to 0, while 40 gives 0 to 100 with
        // the bar at 40.
        m_progress->setRange(0, 0);
    } else {
        m_progress->setRange(0, 100);
        m_progress->setValue(percent);
    }
    // The command holds the event loop, so without this the dialog would not be painted reliably
    // nor a click on 取消 arrive.
    QApplication::processEvents();
    return !m_progress->wasCanceled();
}

void AccountSetPlatformWindow::progressEnded()
{
    // Does nothing when no dialog was made. The next long step starts with a new one, free of an
    // earlier cancel.
    m_progress.reset();
}
