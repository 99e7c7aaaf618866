/*
 * Builds the stored-files window in code and passes the operator's actions on to m_rules, which
 * holds the file list and decides what is allowed. A click handler runs its work inside RunGuarded
 * and then calls showState, which recomputes captions, locks and the empty-list hint from the
 * rules, so the widgets keep no separate state of their own. List scrolls, opens and deletes reach
 * showState through signals as well. Adding, replacing and exporting put a file dialog between a
 * check by the rules and the work itself. The edit panel floats over the list and locks the
 * toolbar and grid until it is saved or cancelled.
 */
#include "payroll/office/file_store_window.h"

#include "common/frame/named_button.h"
#include "common/grid/data_grid.h"
#include "common/grid/grid_filter_model.h"
#include "common/grid/group_panel.h"
#include "common/grid/group_rows_model.h"
#include "common/routines/save_folder.h"
#include "common/ui/form_helpers.h"
#include "common/ui/gbk_limit.h"
#include "common/ui/keyboard_rules.h"
#include "core/data/dataset_model.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFormLayout>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

namespace {

// The pattern * lets both the upload and the replacement dialog offer files of whatever extension,
// although the caption speaks of documents and pictures.
const QString AllFilesFilter = QStringLiteral("所有文档、图片(*)");

} // namespace

TComIdfrm::TComIdfrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_messages(messages)
    , m_rules(session, dm, messages)
{
    setObjectName(QStringLiteral("ComIdfrm"));
    setWindowTitle(QStringLiteral("文件资料库"));
    setWindowState(Qt::WindowMaximized);
    // Q_user is opened first because the lookup field added below takes the operator's name from
    // it: the list's userid is matched with 编号 and 操作员 is what the grid shows.
    dm.EnsureOpen(dm.Q_user);
    Dataset &list = m_rules.list();
    list.addLookupField(QStringLiteral("上传操作员"), QStringLiteral("userid"), &dm.Q_user,
                        QStringLiteral("编号"), QStringLiteral("操作员"));
    // The pairs hold plain char pointers, so the loop below converts the two halves differently:
    // field names are ASCII and go through fromLatin1, the Chinese captions need fromUtf8.
    const QList<QPair<const char *, const char *>> labels = {
        {"autoid", "档案编号"},       {"filetype", "文件类型"}, {"type", "档案类别"},
        {"filename", "文档档案名字"}, {"filesize", "文件大小"}, {"savetime", "存储/修改时间"},
        {"censor", "固档"},           {"showall", "公开"},      {"note", "文档备注"}};
    // Opened before the signals further down are connected, so this first load does not call
    // showState. The call at the end of the constructor makes up for it.
    RunGuarded(messages, [&] { m_rules.Open(); });
    for (const auto &[field, label] : labels)
        list.setDisplayLabel(QString::fromLatin1(field), QString::fromUtf8(label));

    // Passes no action because closing is no member function of this class: the lambda connected
    // to b1 below does it.
    b1 = toolButton("b1", QStringLiteral("退出"), nullptr);
    b2 = toolButton("b2", QStringLiteral("新增"), &TComIdfrm::b2Click);
    b3 = toolButton("b3", QStringLiteral("修改"), &TComIdfrm::b3Click);
    b4 = toolButton("b4", QStringLiteral("删除"), &TComIdfrm::b4Click);
    b5 = toolButton("b5", QStringLiteral("导出保存"), &TComIdfrm::b5Click);
    RzToolButton1 =
        toolButton("RzToolButton1", QStringLiteral("加入备注类别"), &TComIdfrm::RzToolButton1Click);
    b6 = toolButton("b6", QStringLiteral("固档"), &TComIdfrm::b6Click);
    connect(b1, &QToolButton::clicked, this, [this] { CloseOwnWindow(this); });
    categories = new QComboBox;
    categories->setObjectName(QStringLiteral("categories"));
    RunGuarded(messages, [this] { categories->addItems(m_rules.Categories()); });
    kinds = new QComboBox;
    kinds->setObjectName(QStringLiteral("kinds"));
    kinds->addItems({QStringLiteral("全部文档"), QStringLiteral("WORD文档"),
                     QStringLiteral("Excel表格"), QStringLiteral("图像文件"),
                     QStringLiteral("其它文件")});
    // The prompt is real text in the box, not a Qt placeholder. b7Click compares the box with the
    // same literal to tell an untouched box from a search word, so the two strings must stay
    // identical.
    search = new QLineEdit(QStringLiteral("请输入查询文档名称或备注"));
    search->setObjectName(QStringLiteral("search"));
    b7 = toolButton("b7", QStringLiteral("查询"), &TComIdfrm::b7Click);
    previewTick = new QCheckBox(QStringLiteral("预览图片"));
    auto *bar = new QHBoxLayout;
    for (QWidget *w :
         std::initializer_list<QWidget *>{b1, b2, b3, b4, b5, RzToolButton1, b6, categories, kinds})
        bar->addWidget(w);
    bar->addWidget(search, 1);
    bar->addWidget(b7);
    bar->addWidget(previewTick);
    // Searches at each keystroke, except where DeploymentType is 互联网: there only Enter or the 查询
    // button sends the query. textEdited fires for typing alone, so the clear() inside b7Click
    // does not start a second search.
    connect(search, &QLineEdit::textEdited, this, [this] {
        if (m_session.DeploymentType != QStringLiteral("互联网"))
            b7Click();
    });
    connect(search, &QLineEdit::returnPressed, this, &TComIdfrm::b7Click);

    auto *model = new DatasetModel(&list, this);
    // 上传操作员 is the lookup field added above, the others are named as the list names them. The
    // order here is the column order.
    model->setColumnFields({QStringLiteral("autoid"), QStringLiteral("filetype"),
                            QStringLiteral("type"), QStringLiteral("filename"),
                            QStringLiteral("filesize"), QStringLiteral("savetime"),
                            QStringLiteral("上传操作员"), QStringLiteral("censor"),
                            QStringLiteral("showall"), QStringLiteral("note")});
    model->setFlagFields({QStringLiteral("censor"), QStringLiteral("showall")});
    model->setReadOnly(true);
    g1 = new DataGrid;
    g1->setObjectName(QStringLiteral("g1"));
    g1->setModel(model);
    g1->setReadOnly(true);
    g1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be selected at once, which b4Click uses to delete them in one go. The other
    // actions work on the list's current row.
    g1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    g1->setFillField(QStringLiteral("note"));
    // Headings dragged to the panel group the list; every group opens after a load.
    g1->setGroupable(true);
    auto *groupPanel = new GroupPanel(g1);
    groupPanel->setHint(session.GroupPanelHint);
    connect(&list, &Dataset::afterOpen, this, [this] { g1->groupRows()->expandAll(); });
    // A child of the viewport and in no layout, so it lies over the empty grid area. Nothing but
    // showState positions it, which is why a resize has to call showState too.
    emptyHint = new QLabel(session.GroupPanelHint +
                               QStringLiteral("-文件固档后不能修改或删除、各操作员如果没有查看所有"
                                              "权限只可以查看或操作各自上传的文档。"),
                           g1->viewport());
    emptyHint->setStyleSheet(QStringLiteral("color: red"));
    emptyHint->setWordWrap(true);
    OnPick(g1, this, &TComIdfrm::g1DblClick);
    connect(g1, &QAbstractItemView::clicked, this, &TComIdfrm::g1Click);
    connect(&list, &Dataset::afterScroll, this, &TComIdfrm::showState);
    connect(&list, &Dataset::afterOpen, this, &TComIdfrm::showState);
    connect(&list, &Dataset::afterDelete, this, &TComIdfrm::showState);

    preview = new QLabel;
    preview->setObjectName(QStringLiteral("preview"));
    preview->setFixedWidth(260);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameShape(QFrame::StyledPanel);
    // The picture is stretched to the label's size, so a large image cannot widen the 260 pixel
    // column.
    preview->setScaledContents(true);
    // Hidden by hand to match the unticked box: toggled fires only when the tick changes, so it
    // would not set the starting state.
    preview->hide();
    connect(previewTick, &QCheckBox::toggled, preview, &QWidget::setVisible);

    auto *listColumn = new QVBoxLayout;
    listColumn->addWidget(groupPanel);
    listColumn->addWidget(g1, 1);
    auto *body = new QHBoxLayout;
    body->addWidget(preview);
    body->addLayout(listColumn, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(body, 1);

    // Parented to the window but added to no layout, so it can float above the list. Its position
    // therefore comes from placeEditPanel, and the filled background keeps the grid from showing
    // through.
    editPanel = new QFrame(this);
    editPanel->setObjectName(QStringLiteral("editPanel"));
    editPanel->setFrameShape(QFrame::Box);
    editPanel->setAutoFillBackground(true);
    panelType = new QComboBox;
    panelType->setEditable(true);
    // The limits count GBK bytes, not characters. A Chinese character takes two, so the 50 bytes
    // named in the note's label hold 25 Chinese characters or 50 ASCII letters.
    LimitGbkBytes(panelType, StoredFileTypeBytes);
    panelName = new QLineEdit;
    LimitGbkBytes(panelName, StoredFileNameBytes);
    panelNote = new QLineEdit;
    LimitGbkBytes(panelNote, StoredFileNoteBytes);
    panelPublic = new QCheckBox(QStringLiteral("选择为公共文档"));
    auto *ok = new QPushButton(QStringLiteral("确定"));
    auto *cancel = new QPushButton(QStringLiteral("取消"));
    connect(ok, &QPushButton::clicked, this, &TComIdfrm::Button2Click);
    connect(cancel, &QPushButton::clicked, this, &TComIdfrm::XPButton2Click);
    auto *form = new QVBoxLayout(editPanel);
    form->addWidget(new QLabel(QStringLiteral("请选择或输入文档的类别：")));
    form->addWidget(panelType);
    form->addWidget(new QLabel(QStringLiteral("文档（修改请保留文件后缀名）")));
    form->addWidget(panelName);
    form->addWidget(new QLabel(QStringLiteral("有关本文档的简单备注-50字节")));
    form->addWidget(panelNote);
    form->addWidget(panelPublic);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addLayout(buttons);
    editPanel->setFixedSize(420, 260);
    editPanel->hide();
    auto *cancelPanel = new QShortcut(QKeySequence(Qt::Key_Escape), editPanel);
    // Escape cancels only while the focus is in the panel or one of its children. Elsewhere in the
    // window the key keeps its usual meaning.
    cancelPanel->setContext(Qt::WidgetWithChildrenShortcut);
    connect(cancelPanel, &QShortcut::activated, this, &TComIdfrm::XPButton2Click);
    showState();
    ApplyWindowConventions(this);
}

// Creates a named toolbar button and connects its click to the given member function. A null
// action leaves it unconnected, for the caller to wire up.
QToolButton *TComIdfrm::toolButton(const char *name, const QString &caption,
                                   void (TComIdfrm::*action)())
{
    QToolButton *button = NamedToolButton(name, caption);
    if (action)
        connect(button, &QToolButton::clicked, this, action);
    return button;
}

// Derives the look of the window from the rules alone, so it may be called at any time and any
// number of times once the constructor has created the widgets. Handlers call it last, after the
// rules have changed.
void TComIdfrm::showState()
{
    const Dataset &list = m_rules.list();
    const bool pending = m_rules.replacementPending();
    const bool panel = m_rules.editPanelOpen();
    b3->setText(pending ? QStringLiteral("取消修改") : QStringLiteral("修改"));
    b3->setStyleSheet(pending ? QStringLiteral("color: red") : QString());
    b6->setText(m_rules.currentFixed() ? QStringLiteral("取消固档") : QStringLiteral("固档"));
    // A pending replacement locks the grid, so that a click cannot move to another row meanwhile,
    // but leaves the toolbar usable: b3 is then the button that cancels. The open edit panel locks
    // both.
    g1->setEnabled(!pending && !panel);
    for (QWidget *w : std::initializer_list<QWidget *>{b1, b2, b3, b4, b5, b6, b7, RzToolButton1,
                                                       categories, kinds, search})
        w->setEnabled(!panel);
    emptyHint->setVisible(!list.isOpen() || list.isEmpty());
    // Centres a 40 pixel high strip with a margin of 10 on either side. A viewport of 800 by 600
    // gives x 10, y 280, width 780; below a viewport width of 120 the strip stays 100 wide.
    emptyHint->setGeometry(10, g1->viewport()->height() / 2 - 20,
                           std::max(100, g1->viewport()->width() - 20), 40);
}

void TComIdfrm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeEditPanel();
    showState();
}

// Centres the panel horizontally, 50 pixels from the top. With its fixed width of 420, a window
// 1000 wide puts it at x = 290.
void TComIdfrm::placeEditPanel()
{
    editPanel->move((width() - editPanel->width()) / 2, 50);
}

// Calls Drop before the window goes and accepts every close, so the operator is not asked about
// unfinished work.
void TComIdfrm::closeEvent(QCloseEvent *event)
{
    m_rules.Drop();
    event->accept();
}

void TComIdfrm::b7Click()
{
    RunGuarded(m_messages, [this] {
        // An untouched prompt counts as an empty search word. Without this the prompt itself would
        // be searched for.
        if (search->text() == QStringLiteral("请输入查询文档名称或备注"))
            search->clear();
        m_rules.Search(search->text(), kinds->currentText(), categories->currentText());
    });
    showState();
}

void TComIdfrm::b2Click()
{
    RunGuarded(m_messages, [this] {
        // Asked before the dialog opens, so a refused operator does not pick a file in vain. The
        // return leaves only the lambda; showState below still runs.
        if (!m_rules.MayUpload())
            return;
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("打开"),
                                                          SaveDialogFolder(), AllFilesFilter);
        // An empty path means the dialog was cancelled, and nothing is uploaded.
        if (!path.isEmpty())
            m_rules.Upload(path);
    });
    showState();
}

void TComIdfrm::b3Click()
{
    RunGuarded(m_messages, [this] {
        if (!m_rules.StartReplacement())
            return;
        // The dialog blocks until it is answered, so the pending state is shown before it opens:
        // b3 turns into a red 取消修改 and the grid is locked. The call after the guarded block then
        // shows the outcome.
        showState();
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("打开"),
                                                          SaveDialogFolder(), AllFilesFilter);
        if (!path.isEmpty())
            m_rules.Replace(path);
    });
    showState();
}

void TComIdfrm::b4Click()
{
    QList<int> rows;
    // The grid can be sorted into groups, so its row numbers differ from the list's. sourceRow
    // translates them, and a negative result, which stands for no record, is left out.
    for (const QModelIndex &index : g1->selectionModel()->selectedRows())
        if (const int row = g1->sourceRow(index); row >= 0)
            rows << row;
    // With nothing selected, the list's current record is deleted instead. On an empty list Delete
    // receives an empty set of rows.
    if (rows.isEmpty() && !m_rules.list().isEmpty())
        rows << m_rules.list().recNo();
    RunGuarded(m_messages, [&] { m_rules.Delete(rows); });
    showState();
}

void TComIdfrm::b5Click()
{
    exportCurrent(false);
}

void TComIdfrm::g1DblClick()
{
    exportCurrent(true);
}

// Shared by the export button and the double click. The rules first propose a file name or refuse,
// then the operator chooses the target, then the rules write it; with open set, the address they
// return is handed to the desktop.
void TComIdfrm::exportCurrent(bool open)
{
    RunGuarded(m_messages, [&] {
        const std::optional<QString> proposed = m_rules.PrepareExport(open);
        if (!proposed)
            return;
        // Starts in the save folder with the proposed name filled in: D:/out and a.doc give
        // D:/out/a.doc. DontConfirmOverwrite means the dialog itself does not ask when the chosen
        // file exists.
        const QString chosen = QFileDialog::getSaveFileName(
            this, QStringLiteral("保存"), SaveDialogFolder() + u'/' + *proposed, QString(), nullptr,
            QFileDialog::DontConfirmOverwrite);
        if (chosen.isEmpty())
            return;
        // Done before the export, so the folder is remembered even when the export fails.
        RememberSaveFolder(chosen);
        const std::optional<QUrl> url = m_rules.Export(chosen, open);
        if (url && !url->isEmpty())
            QDesktopServices::openUrl(*url);
    });
}

void TComIdfrm::b6Click()
{
    RunGuarded(m_messages, [this] { m_rules.ToggleFixed(); });
    showState();
}

void TComIdfrm::g1Click()
{
    // The tick is tested first, so without it the rules are not asked at all. The file's data is
    // fetched only for a ticked box and a kind other than 0.
    if (!previewTick->isChecked() || m_rules.PreviewKind() == 0)
        return;
    RunGuarded(m_messages, [this] {
        QPixmap picture;
        const QByteArray data = m_rules.PreviewData();
        // Data that does not decode clears the box: no earlier file's picture stays.
        if (data.isEmpty() || !picture.loadFromData(data))
            preview->clear();
        else
            preview->setPixmap(picture);
    });
}

// Fills the panel from the current record and shows it, provided the rules agree to open it.
// Button2Click writes the values back, XPButton2Click abandons them.
void TComIdfrm::RzToolButton1Click()
{
    RunGuarded(m_messages, [this] {
        if (!m_rules.OpenEditPanel())
            return;
        const Dataset &list = m_rules.list();
        // Emptied first, or each opening would append the categories again. The box is editable,
        // so setCurrentText also shows a stored category that is not among the items.
        panelType->clear();
        panelType->addItems(m_rules.PanelCategories());
        panelType->setCurrentText(list.asString(QStringLiteral("type")));
        panelName->setText(list.asString(QStringLiteral("filename")));
        panelNote->setText(list.asString(QStringLiteral("note")));
        panelPublic->setChecked(list.asInt(QStringLiteral("showall")) != 0);
        placeEditPanel();
        editPanel->show();
        // Brings the panel above its sibling widgets, which would otherwise be able to cover it.
        editPanel->raise();
    });
    showState();
    // The toolbar button that opened the panel is disabled now: the typing goes to the panel.
    if (editPanel->isVisible())
        panelType->setFocus();
}

// SaveEditPanel takes no arguments, so the typed values are written to the list's current record
// before it is called. When it answers false the panel stays open with the text as typed, ready
// for correction.
void TComIdfrm::Button2Click()
{
    RunGuarded(m_messages, [this] {
        Dataset &list = m_rules.list();
        list.setValue(QStringLiteral("type"), panelType->currentText());
        list.setValue(QStringLiteral("filename"), panelName->text());
        list.setValue(QStringLiteral("note"), panelNote->text());
        list.setValue(QStringLiteral("showall"), panelPublic->isChecked() ? 1 : 0);
        if (m_rules.SaveEditPanel())
            editPanel->hide();
    });
    showState();
    // Must follow showState: the grid was disabled while the panel was open, and Qt gives a
    // disabled widget no focus.
    if (!editPanel->isVisible())
        g1->setFocus();
}

// Reached from the panel's cancel button and from Escape. The rules leave the panel state first,
// so that showState finds it closed and enables the grid before it gets the focus.
void TComIdfrm::XPButton2Click()
{
    m_rules.CancelEditPanel();
    editPanel->hide();
    showState();
    g1->setFocus();
}
