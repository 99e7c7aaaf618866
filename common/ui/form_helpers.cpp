/*
 * Shared helpers for the program's windows: finding, raising and closing them, filling boxes and
 * trees, loading pictures and opening help pages. Windows are found by exact class name among the
 * top-level windows and the work areas' sub-windows, and closed by walking up from any widget
 * inside them. Picture loaders read into a local pixmap first and touch the control only on
 * success. Call ApplyWindowConventions after the caption is set and KeepEnterInBoxes after the
 * buttons exist, since both work on what is there at the time.
 */
#include "common/ui/form_helpers.h"

#include "common/routines/data_module.h"
#include "common/routines/save_folder.h"
#include "core/data/dataset.h"
#include "core/data/db_error.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstring>
#include <initializer_list>
#include <utility>

namespace {

// Closes the window it watches on an Escape that reached the window itself: one that none of
// its controls took (an open list, an edited cell and the like keep theirs).
class EscapeCloses : public QObject {
public:
    // The window is the filter's parent, so the filter is deleted with it.
    explicit EscapeCloses(QWidget *window)
        : QObject(window)
    {
        // The name marks the window as already served: ApplyWindowConventions looks for a direct
        // child called this before it installs another filter.
        setObjectName(QLatin1String(Name));
    }
    static constexpr char Name[] = "escapeCloses";

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Escape with a modifier held is left to the window.
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
            return false;
        // The press is accepted and the filter answers true, so the window's own key handling does
        // not see it as well.
        event->accept();
        CloseOwnWindow(static_cast<QWidget *>(watched));
        return true;
    }
};

// A null button is skipped, so a window with only one of the two buttons can still use the
// SetEditButtons functions.
void setButtonState(QAbstractButton *button, const QString &caption, const QColor &colour)
{
    if (!button)
        return;
    button->setText(caption);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, colour);
    button->setPalette(palette);
}

// Common body of the three public variants. The controls are enabled exactly when the mode is 1,
// and null entries in the list are passed over.
void setEditButtons(int formMode, QAbstractButton *first, QAbstractButton *second,
                    std::initializer_list<QWidget *> controls)
{
    if (formMode != 0 && formMode != 1)
        return;
    const bool editing = formMode == 0;
    const QColor colour = editing ? QColor(Qt::red) : QColor(Qt::black);
    setButtonState(first, editing ? QStringLiteral("确定") : QStringLiteral("新增"), colour);
    setButtonState(second, editing ? QStringLiteral("取消") : QStringLiteral("修改"), colour);
    for (QWidget *control : controls) {
        if (control)
            control->setEnabled(!editing);
    }
}

// Any other kind of widget, or null, gives an empty text, so the search is handed no text rather
// than failing.
QString boxText(const QWidget *box)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(box))
        return edit->text();
    if (auto *combo = qobject_cast<const QComboBox *>(box))
        return combo->currentText();
    return {};
}

// Compares the names of the exact classes, so a window of a derived class does not count as a
// window of its base class.
bool sameClass(const QWidget *widget, const QMetaObject &windowClass)
{
    return widget && std::strcmp(widget->metaObject()->className(), windowClass.className()) == 0;
}

// The frame that the operator sees for an open window of the class: a top-level window, or
// the sub-window of a work area that holds one.
QWidget *findOpenWindow(const QMetaObject &windowClass, QWidget **content)
{
    // Top-level windows are tried before work areas, so one standing on its own wins over one of
    // the same class inside a work area. For a top-level window the frame and `content` are the
    // same widget. `content` is written only when a window is found.
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    for (QWidget *top : topLevels) {
        if (sameClass(top, windowClass)) {
            *content = top;
            return top;
        }
    }
    for (QWidget *top : topLevels) {
        const QList<QMdiArea *> areas = top->findChildren<QMdiArea *>();
        for (QMdiArea *area : areas) {
            const QList<QMdiSubWindow *> children = area->subWindowList();
            for (QMdiSubWindow *child : children) {
                // The class is that of the widget inside: the sub-window around it is only a
                // frame.
                if (sameClass(child->widget(), windowClass)) {
                    *content = child->widget();
                    return child;
                }
            }
        }
    }
    return nullptr;
}

QString imagePath(const QString &imagesFolder, const QString &fileName)
{
    return QDir(imagesFolder).filePath(fileName);
}

// An empty name is refused first, because it would resolve to the images folder itself.
bool loadPixmap(QPixmap &pixmap, const QString &imagesFolder, const QString &fileName)
{
    return !fileName.isEmpty() && pixmap.load(imagePath(imagesFolder, fileName));
}

// A label whose picture is stretched behind the controls of its layout, which alone sizes it.
class PicturePanel : public QLabel {
public:
    // QLabel's own hints follow the picture's size. Going straight to QWidget's version leaves the
    // size to the layout, so a large picture cannot force the panel open.
    QSize sizeHint() const override { return QWidget::sizeHint(); }
    QSize minimumSizeHint() const override { return QWidget::minimumSizeHint(); }
};

// A window of the program made of a plain widget: a dialog or a window while it is one.
class WidgetWindowAccessible : public QAccessibleWidget {
public:
    explicit WidgetWindowAccessible(QWidget *window)
        : QAccessibleWidget(window)
    {
    }
    // Worked out at each call, because the same widget can be a window at one time and a child at
    // another.
    QAccessible::Role role() const override
    {
        if (!widget()->isWindow())
            return QAccessibleWidget::role();
        return widget()->windowType() == Qt::Dialog ? QAccessible::Dialog : QAccessible::Window;
    }
};

// Asked for each class of the object from its own up; answers only for the object's own class
// when that class is the program's and stands directly over QWidget (Qt's classes all begin
// with "Q" and a capital), so Qt's dialogs, frames, menus and pop-ups keep their interfaces.
QAccessibleInterface *widgetWindowInterface(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType() ||
        className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    const auto isQtClass = [](const char *name) {
        // The second character is read only after a 'Q', so a one-letter name stops at its
        // terminating zero.
        return name[0] == 'Q' && name[1] >= 'A' && name[1] <= 'Z';
    };
    const QMetaObject *meta = object->metaObject();
    // Climbs past the program's own classes to the first Qt class. A class over another program
    // class over QWidget ends at QWidget and passes; one over QDialog ends at QDialog and is
    // declined. A plain QWidget ends the walk at once and passes too.
    while (meta && !isQtClass(meta->className()))
        meta = meta->superClass();
    if (meta != &QWidget::staticMetaObject)
        return nullptr;
    // A null answer above lets Qt go on to its other factories; this object is handed to Qt's
    // accessibility layer.
    return new WidgetWindowAccessible(static_cast<QWidget *>(object));
}

// The path must name an existing file, not a folder, and the case of its extension does not
// matter.
bool isHelpFile(const QString &path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    return info.isFile() && (suffix == QStringLiteral("htm") || suffix == QStringLiteral("html"));
}

} // namespace

void SetEditButtons1(int formMode, QAbstractButton *first, QAbstractButton *second,
                     QWidget *control)
{
    setEditButtons(formMode, first, second, {control});
}

void SetEditButtons2(int formMode, QAbstractButton *first, QAbstractButton *second,
                     QWidget *control1, QWidget *control2)
{
    setEditButtons(formMode, first, second, {control1, control2});
}

void SetEditButtons4(int formMode, QAbstractButton *first, QAbstractButton *second,
                     QWidget *control1, QWidget *control2, QWidget *control3, QWidget *control4)
{
    setEditButtons(formMode, first, second, {control1, control2, control3, control4});
}

// The box is emptied before the query runs, so if the query throws, the box stays empty rather
// than showing items from the previous fill.
void FillCombo(QComboBox *combo, DataModule &dm, const QString &sql, const QString &field,
               const SqlParams &params)
{
    combo->clear();
    combo->clearEditText();
    combo->addItems(FillCombo(dm, sql, field, params));
}

SearchOutcome SearchBills(Messages &messages, DataModule &dm, QAbstractButton *stateButton,
                          QWidget *searchBox, Dataset &query, const QString &sql,
                          const SqlParams &params)
{
    // The button's current caption is passed on as the state, so its wording is an input to the
    // search and not just a label.
    const SearchOutcome outcome =
        SearchBills(messages, dm, stateButton->text(), boxText(searchBox), query, sql, params);
    if (outcome == SearchOutcome::NeedsText)
        searchBox->setFocus();
    return outcome;
}

bool BringToFront(const QMetaObject &windowClass)
{
    QWidget *content = nullptr;
    QWidget *frame = findOpenWindow(windowClass, &content);
    if (!frame)
        return false;
    // Only a minimised window gets showNormal(), which would also undo a maximised state. Any
    // other window is shown as it stands.
    if (frame->isMinimized()) {
        frame->showNormal();
    } else {
        // The attribute is set just around show(), so that call does not activate the window and
        // later ones behave as usual. Activation follows below, in the way that suits the frame.
        frame->setAttribute(Qt::WA_ShowWithoutActivating);
        frame->show();
        frame->setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
    frame->setVisible(true);
    frame->raise();
    // A sub-window is made active through its work area; activateWindow() serves top-level
    // windows.
    if (auto *child = qobject_cast<QMdiSubWindow *>(frame)) {
        if (QMdiArea *area = child->mdiArea())
            area->setActiveSubWindow(child);
    } else {
        frame->activateWindow();
    }
    // The focus goes to the inner widget, not the frame, and comes last so that it lands in a
    // window already made active.
    content->setFocus();
    return true;
}

QWidget *OpenWindowOf(const QMetaObject &windowClass)
{
    QWidget *content = nullptr;
    return findOpenWindow(windowClass, &content) ? content : nullptr;
}

bool BringToFront(const QWidget *window)
{
    return window && BringToFront(*window->metaObject());
}

void CloseOwnWindow(QWidget *inside)
{
    // A work-area frame is not a window in Qt's sense, so it is tested for by type. Without that
    // test the walk would go on up and close the main window. A null `inside` closes nothing.
    for (QWidget *widget = inside; widget; widget = widget->parentWidget()) {
        if (qobject_cast<QMdiSubWindow *>(widget) || widget->isWindow()) {
            widget->close();
            return;
        }
    }
}

QWidget *OwnForm(QWidget *inside)
{
    QWidget *form = inside;
    // Stops one step below the work-area frame. A widget without a parent is a window, so the walk
    // ends before it reaches null; `inside` itself must not be null.
    while (!form->isWindow() && !qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        form = form->parentWidget();
    return form;
}

void AnnounceWidgetWindows()
{
    static bool installed = false;
    // The exchange sets the flag and returns its old value, so just the first call goes on to
    // install the factory.
    if (std::exchange(installed, true))
        return;
    QAccessible::installFactory(widgetWindowInterface);
}

void ShowBranchScope(Session &session, QLabel *label)
{
    // The filter is copied into the session at the moment of the call; a later change of
    // BranchAndFilter needs another call to reach the report.
    session.ReportBranchFilter = session.BranchAndFilter;
    const QString branch =
        session.AllBranchesFlag != 0 ? QStringLiteral("所有机构") : session.CurrentBranchName;
    label->setText(QStringLiteral("业务所属机构:【%1】").arg(branch));
}

QSize SizeOnScreen(const QWidget *window, const QSize &wanted)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return wanted;
    // A window not shown yet has no frame to measure: room for the usual sides and title bar.
    const QSize frame(16, 40);
    // Width and height are limited separately. With a free area of 1024 × 728, less 16 × 40, the
    // limit is 1008 × 688, so a wanted 1200 × 600 becomes 1008 × 600.
    return wanted.boundedTo(screen->availableGeometry().size() - frame);
}

void ShowStatusPanes(QWidget *mainWindow, const QString &s2, const QString &s3)
{
    for (const auto &[name, text] : {std::pair{"s2", s2}, std::pair{"s3", s3}}) {
        // The panes are looked up by object name at any depth; a main window lacking one of them
        // simply does not show that note.
        if (auto *pane = mainWindow->findChild<QLabel *>(QString::fromLatin1(name)))
            pane->setText(text);
    }
}

void ClearStatusPanes(QWidget *mainWindow)
{
    ShowStatusPanes(mainWindow, {}, {});
}

bool IsWebAddress(const QUrl &url)
{
    // QUrl lower-cases the scheme when it parses, so an address typed in capitals passes as well.
    return url.isValid() &&
           (url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https"));
}

bool IsOpenableDocument(const QString &path)
{
    static const QStringList documents = {
        QStringLiteral("doc"),  QStringLiteral("docx"), QStringLiteral("xls"),
        QStringLiteral("xlsx"), QStringLiteral("ppt"),  QStringLiteral("pptx"),
        QStringLiteral("pdf"),  QStringLiteral("txt"),  QStringLiteral("csv"),
        QStringLiteral("rtf"),  QStringLiteral("odt"),  QStringLiteral("ods"),
        QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
        QStringLiteral("bmp"),  QStringLiteral("gif"),  QStringLiteral("ico")};
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the part after the last dot counts: "PLAN.XLSX" passes as xlsx, while "report.pdf.exe"
    // is judged as exe and refused. A dot at position 0, as in ".txt", starts a name without an
    // extension, and no dot gives -1; both are refused.
    return dot > 0 && documents.contains(name.mid(dot + 1).toLower());
}

QUrl HelpPageUrl(const QString &helpSite, const QString &pageName)
{
    if (pageName.isEmpty())
        return {};
    const QUrl direct(pageName);
    // Full web addresses must be answered before the next check, which refuses every name with a
    // colon in it.
    if (IsWebAddress(direct))
        return direct;
    // A page name stays inside the help site: no climbing out of it, no other scheme.
    if (pageName.contains(QStringLiteral("..")) || pageName.contains(QLatin1Char(':')))
        return {};
    const QUrl site(helpSite);
    if (IsWebAddress(site)) {
        QString base = helpSite;
        // The slash is added only when missing, so a site ending in "help" and the page "a.htm"
        // join as "help/a.htm" rather than "helpa.htm".
        if (!base.endsWith(QLatin1Char('/')))
            base += QLatin1Char('/');
        const QUrl page(base + pageName);
        return IsWebAddress(page) ? page : QUrl();
    }
    const QString path = QDir(helpSite).filePath(pageName);
    return isHelpFile(path) ? QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()) : QUrl();
}

bool ShowHelpPage(const Session &session, const QString &helpSite)
{
    const QUrl url = HelpPageUrl(helpSite, session.HelpPageName);
    // True means that the desktop accepted the request to open the address.
    return !url.isEmpty() && QDesktopServices::openUrl(url);
}

bool LoadImagePicture(QLabel *label, const QString &imagesFolder, const QString &fileName)
{
    QPixmap pixmap;
    if (!loadPixmap(pixmap, imagesFolder, fileName))
        return false;
    label->setPixmap(pixmap);
    return true;
}

bool LoadImageGlyph(QAbstractButton *button, const QString &imagesFolder, const QString &fileName)
{
    QPixmap pixmap;
    if (!loadPixmap(pixmap, imagesFolder, fileName))
        return false;
    button->setIcon(QIcon(pixmap));
    return true;
}

bool LoadDxbt1Picture(QLabel *label, const QString &imagesFolder)
{
    return LoadImagePicture(label, imagesFolder, QStringLiteral("dxbt-1.bmp"));
}

bool LoadDxbtPicture(QLabel *label, const QString &imagesFolder)
{
    return LoadImagePicture(label, imagesFolder, QStringLiteral("dxbt.bmp"));
}

QLabel *DxbtPanel(const QString &imagesFolder)
{
    auto *panel = new PicturePanel;
    // Makes the label stretch the picture to its own size. The result of the load is ignored on
    // purpose of the plain panel that remains without a file; the panel has no parent, so the
    // caller must place it.
    panel->setScaledContents(true);
    LoadDxbtPicture(panel, imagesFolder);
    return panel;
}

bool LoadBackgroundPicture(QWidget *window, const QString &imagesFolder)
{
    QPixmap pixmap;
    if (!loadPixmap(pixmap, imagesFolder, QStringLiteral("dxbt-1.bmp")))
        return false;
    QPalette palette = window->palette();
    palette.setBrush(QPalette::Window, QBrush(pixmap));
    window->setPalette(palette);
    // A child widget does not paint its palette's background by itself; without this the picture
    // would show only on top-level windows.
    window->setAutoFillBackground(true);
    return true;
}

bool LoadPictureFileIntoRecord(Messages &messages, Dataset &dataset, const QString &fileName)
{
    const auto fail = [&messages] {
        messages.ShowInfo(QStringLiteral("图片没有正确保存，请重新操作。"));
        return false;
    };
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail();
    // The whole file is read before the dataset is touched, so an unreadable file does not put the
    // row into edit state.
    const QByteArray picture = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail();
    try {
        const QStringList fields = dataset.fieldNames();
        if (fields.size() < 2)
            return fail();
        // A row already being edited keeps its other pending changes, and they are posted together
        // with the picture.
        if (!dataset.isEditing())
            dataset.edit();
        dataset.setValue(fields.at(1), picture);
        dataset.post();
    } catch (const DbError &) {
        return fail();
    }
    return true;
}

bool LoadPictureIntoRecord(QWidget *parent, Messages &messages, Dataset &dataset)
{
    const QString fileName = QFileDialog::getOpenFileName(
        parent, QString(), QString(),
        QStringLiteral("图片文件 (*.jpg *.jpeg *.bmp *.png);;JPEG image file (*.jpg)"));
    if (fileName.isEmpty())
        return false;
    return LoadPictureFileIntoRecord(messages, dataset, fileName);
}

void TileGraphic(QPainter &painter, const QRect &rect, const QPixmap &picture)
{
    // Without a picture or an area nothing is drawn, and what is already painted stays.
    if (picture.isNull() || rect.isEmpty())
        return;
    painter.drawTiledPixmap(rect, picture);
}

void ShowCentredContent(QWidget *window, QWidget *content)
{
    // The scroll area does not resize its widget by default, so the content must have its full
    // size before it goes in.
    content->adjustSize();
    auto *scroll = new QScrollArea(window);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The scroll area takes ownership of the content. The window must not have a layout yet,
    // because Qt refuses a second one.
    scroll->setWidget(content);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 20, 0, 0);
    layout->addWidget(scroll);
}

// The object name is read as Latin-1 and the caption as UTF-8, so only the caption may hold
// Chinese text. The button has no parent until the caller places it.
QToolButton *TextToolButton(const char *objectName, const char *caption)
{
    auto *button = new QToolButton;
    button->setObjectName(QString::fromLatin1(objectName));
    button->setText(QString::fromUtf8(caption));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

void PlaceBesideInGrid(QGridLayout *grid, QWidget *box, QWidget *button)
{
    int row, column, rowSpan, columnSpan;
    // The position has to be read before the box is removed, when its index is still valid. The
    // box must be in the grid, or these four values are not filled in.
    grid->getItemPosition(grid->indexOf(box), &row, &column, &rowSpan, &columnSpan);
    auto *pair = new QWidget;
    auto *pairLayout = new QHBoxLayout(pair);
    pairLayout->setContentsMargins(0, 0, 0, 0);
    grid->removeWidget(box);
    pairLayout->addWidget(box, 1);
    pairLayout->addWidget(button);
    // The new container takes over the same cell and span: a box at row 2, column 1 over three
    // columns is replaced by a pair covering those three columns.
    grid->addWidget(pair, row, column, rowSpan, columnSpan);
}

void RunGuarded(Messages &messages, const std::function<void()> &action)
{
    try {
        action();
    } catch (const DatasetAbort &) {
    } catch (const std::exception &error) {
        messages.ShowError(error);
    }
}

void ApplyWindowConventions(QWidget *window)
{
    window->setAccessibleName(window->windowTitle());
    // The main window applies this to every window it opens, many of which applied it already.
    if (!qobject_cast<QDialog *>(window) &&
        !window->findChild<QObject *>(QLatin1String(EscapeCloses::Name),
                                      Qt::FindDirectChildrenOnly))
        window->installEventFilter(new EscapeCloses(window));
}

void KeepEnterInBoxes(QWidget *dialog)
{
    // Buttons at any depth are covered, but only those that exist now. Both properties are
    // cleared: auto-default would make a button the default again once it had the focus.
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

QString ChooseBackupFile(QWidget *parent, const QString &title, const QString &proposedName)
{
    QFileDialog dialog(parent, title, SaveDialogFolder(), QStringLiteral("bak(*.bak)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added when the operator types a name without an extension, so "copy" is saved as "copy.bak".
    dialog.setDefaultSuffix(QStringLiteral("bak"));
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QString file = dialog.selectedFiles().value(0);
    // Reached only after acceptance, so a cancelled dialog leaves the remembered folder as it was.
    RememberSaveFolder(file);
    return file;
}

// Works in two passes: first an item is made for each row, then the items are linked, so a child
// may come before its parent in the list. Keys must be distinct, since the lookup holds one item
// per key. Rows (2, parent 1), (1, parent 0), (3, parent 3) give 1 and 3 at the top and 2 under 1.
void FillTreeFromParents(QTreeWidget *tree, Dataset &list, const QString &keyField,
                         const QString &parentField, const QStringList &columns)
{
    tree->clear();
    QHash<qint64, QTreeWidgetItem *> items;
    QList<QPair<qint64, qint64>> parents; // (row's key, its parent)
    for (int row = 0; row < list.recordCount(); ++row) {
        QStringList texts;
        for (const QString &column : columns)
            texts << list.valueAt(row, column).toString().trimmed();
        auto *item = new QTreeWidgetItem(texts);
        // A null key or parent reads as 0, so a row with a null parent goes to the top unless some
        // row has the key 0.
        const qint64 key = list.valueAt(row, keyField).toLongLong();
        item->setData(0, Qt::UserRole, key);
        items.insert(key, item);
        parents.append({key, list.valueAt(row, parentField).toLongLong()});
    }
    for (const auto &[key, parent] : parents) {
        // A row naming itself as parent is treated as a root, because an item cannot be its own
        // child.
        QTreeWidgetItem *above = key == parent ? nullptr : items.value(parent);
        if (above)
            above->addChild(items.value(key));
        else
            tree->addTopLevelItem(items.value(key));
    }
    // Done last, when all the items are in the tree.
    tree->expandAll();
}
