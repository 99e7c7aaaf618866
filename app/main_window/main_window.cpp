#include "app/main_window/main_window.h"

#include "app/main_window/edition_menus.h"
#include "app/main_window/window_tiling.h"
#include "common/ui/form_helpers.h"
#include "common/ui/table_fit.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace {

QLabel *statusPane(const char *name, const QString &text, int width, QWidget *parent)
{
    auto *pane = new QLabel(text, parent);
    pane->setObjectName(QString::fromLatin1(name));
    pane->setMinimumWidth(width);
    return pane;
}

// The size a child window opens at in a work area of `area`. A window that chose its own size
// (`chosen`, valid) keeps it; one that did not is widened until its lists show every column and,
// when it holds a list, made as tall as the work area: its own hint would show a list a few rows
// high with its columns behind a scroll bar while most of the work area stays free. Never beyond
// the area.
QSize OpeningSize(const QMdiSubWindow &child, const QSize &chosen, const QSize &area)
{
    const QWidget *window = child.widget();
    const QSize frame = child.size() - window->size();
    if (chosen.isValid())
        return (chosen + frame).boundedTo(area);
    QSize size = child.size();
    bool holdsList = false;
    int missing = 0;
    for (const QTableView *list : window->findChildren<QTableView *>()) {
        if (!list->isVisibleTo(window))
            continue;
        holdsList = true;
        missing = std::max(missing, WholeColumnsWidth(*list) - list->width());
    }
    if (holdsList)
        size = QSize(size.width() + missing, area.height());
    return size.boundedTo(area);
}

} // namespace

MainWindow::MainWindow(MainWindowServices services, QWidget *parent)
    : QMainWindow(parent)
    , m_services(std::move(services))
    , m_commands(m_services.session, m_services.dm, m_services.messages, *this,
                 CommandPlaces{m_services.installation.root(), m_services.installation.images(),
                               m_services.program.helpSite})
    , m_documents(m_services.session, m_commands, m_services.windows)
    , m_context{m_services.session, m_services.dm, m_services.messages,     m_services.report,
                m_commands,         m_documents,   m_services.installation, m_services.program}
    , m_clock(m_services.session, m_services.dm, m_services.messages)
    , m_area(new QMdiArea(this))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("TMainfrm"));
    AnnounceWidgetWindows();
    setWindowTitle(ProductTitle);
    setCentralWidget(m_area);
    m_area->viewport()->installEventFilter(this);
    // The background is decoration: a missing or broken picture leaves the plain colour.
    m_background = QImage(QDir(m_services.installation.images()).filePath(BackgroundPictureName));
    buildMenus();
    buildToolbar();
    buildStatusBar();
    refreshCommandStates();
    connect(m_area, &QMdiArea::subWindowActivated, this, &MainWindow::refreshWindowActions);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &MainWindow::tick);
    resize(1024, 700);
}

void MainWindow::buildMenus()
{
    // Narrow items: with a maximised page the bar also holds that page's buttons, and at 1024
    // pixels the last menus would otherwise go behind the bar's "»".
    menuBar()->setStyleSheet(QStringLiteral("QMenuBar::item { padding: 3px 2px; }"));
    QHash<QString, QMenu *> menus;
    for (const MenuDefinition &definition : MainMenus()) {
        QMenu *menu = definition.parent.isEmpty()
                          ? menuBar()->addMenu(definition.caption)
                          : menus.value(definition.parent)->addMenu(definition.caption);
        menu->setObjectName(definition.name);
        menu->menuAction()->setObjectName(definition.name);
        menu->menuAction()->setVisible(!definition.hidden);
        menus.insert(definition.name, menu);
        m_actions.insert(definition.name, menu->menuAction());
    }
    for (const Command &command : Commands()) {
        if (command.menu.isEmpty())
            continue;
        QAction *action = commandAction(command.name, command.caption, command.name);
        action->setVisible(!command.hidden);
        if (!command.shortcut.isEmpty())
            action->setShortcut(QKeySequence(command.shortcut));
        menus.value(command.menu)->addAction(action);
        if (command.menu == QStringLiteral("M_window"))
            m_windowActions.append(action);
    }
    hideEmptyMenus();
}

void MainWindow::hideEmptyMenus()
{
    // Sub-menus come after their menus: going backwards, a menu sees its sub-menus settled.
    for (auto definition = MainMenus().crbegin(); definition != MainMenus().crend(); ++definition) {
        QAction *menuAction = m_actions.value(definition->name);
        const QList<QAction *> rows = menuAction->menu()->actions();
        if (std::none_of(rows.begin(), rows.end(),
                         [](const QAction *row) { return row->isVisible(); }))
            menuAction->setVisible(false);
    }
}

void MainWindow::buildToolbar()
{
    QToolBar *bar = addToolBar(QStringLiteral("Toolbar1"));
    bar->setObjectName(QStringLiteral("Toolbar1"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const ToolbarButton &button : ToolbarButtons()) {
        QAction *action = commandAction(button.name, button.caption, button.command);
        action->setVisible(!button.hidden);
        bar->addAction(action);
        if (QWidget *widget = bar->widgetForAction(action))
            widget->setMinimumSize(60, 40);
    }
}

void MainWindow::buildStatusBar()
{
    m_operator = statusPane("s1", QStringLiteral("  登陆用户:"), 217, this);
    m_clockPane = statusPane("s4", QString(), 0, this);
    statusBar()->addPermanentWidget(m_operator);
    statusBar()->addPermanentWidget(m_clockPane, 1);
    statusBar()->addPermanentWidget(statusPane("s3", QString(), 248, this));
    statusBar()->addPermanentWidget(statusPane("s2", QString(), 240, this));
}

QAction *MainWindow::commandAction(const QString &name, const QString &caption,
                                   const QString &command)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    action->setData(command);
    connect(action, &QAction::triggered, this, [this, command] { m_commands.run(command); });
    m_actions.insert(name, action);
    return action;
}

void MainWindow::refreshCommandStates()
{
    for (QAction *action : std::as_const(m_actions)) {
        if (action->menu())
            continue;
        action->setEnabled(m_commands.isAvailable(action->data().toString()));
    }
    refreshWindowActions();
}

// The work area and its windows are destroyed after this class is gone: their last signals
// (a window destroyed, the active window changed) must not reach it.
MainWindow::~MainWindow()
{
    // Also windows already closed and waiting for deletion, which the area no longer lists.
    for (QMdiSubWindow *child : findChildren<QMdiSubWindow *>())
        child->disconnect(this);
    m_area->disconnect(this);
}

void MainWindow::refreshWindowActions()
{
    bool anyOpen = false;
    for (QMdiSubWindow *child : m_area->subWindowList())
        anyOpen = anyOpen || child->isVisible();
    for (QAction *action : std::as_const(m_windowActions))
        action->setEnabled(anyOpen);
}

void MainWindow::applyEdition(int editionCode)
{
    const EditionMenus menus = ApplyEditionMenus(m_services.session, editionCode);
    for (auto item = menus.visible.cbegin(); item != menus.visible.cend(); ++item) {
        if (QAction *action = m_actions.value(item.key()))
            action->setVisible(item.value());
    }
    // A menu the edition shows still stays away while it has no row to offer.
    hideEmptyMenus();
    m_actions.value(QStringLiteral("b20"))->setText(menus.helpButtonCaption);
    // The sales-out window depends on the edition.
    refreshCommandStates();
}

void MainWindow::startClock()
{
    tick();
    m_timer->start();
}

void MainWindow::tick()
{
    m_clockPane->setText(m_clock.tick(m_services.now()));
}

void MainWindow::showLogin(const QString &caption, const QString &operatorText)
{
    setWindowTitle(caption + QStringLiteral(" — ") + ProductTitle);
    m_operator->setText(operatorText);
}

bool MainWindow::closeWindows(const QWidget *keep)
{
    const QList<QMdiSubWindow *> children = m_area->subWindowList();
    for (QMdiSubWindow *child : children)
        child->close();
    QList<QWidget *> windows;
    for (QWidget *window : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (window->isWindow() && window->isVisible() && window != keep)
            windows.append(window);
    }
    for (QWidget *window : windows)
        window->close();
    bool refused = false;
    for (QMdiSubWindow *child : m_area->subWindowList())
        refused = refused || child->isVisible();
    for (QWidget *window : windows)
        refused = refused || window->isVisible();
    return !refused;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!closeWindows()) {
        event->ignore();
        return;
    }
    m_timer->stop();
    event->accept();
    QCoreApplication::quit();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area->viewport() && event->type() == QEvent::Resize)
        paintBackground();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::paintBackground()
{
    if (m_background.isNull())
        return;
    // Stretched over the whole work area.
    m_area->setBackground(QPixmap::fromImage(m_background.scaled(
        m_area->viewport()->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

bool MainWindow::hasWindowClass(const QString &windowClass) const
{
    return m_services.windows.contains(windowClass);
}

bool MainWindow::bringToFront(const QString &windowClass)
{
    const QMetaObject *meta = m_services.windows.windowClass(windowClass);
    return meta && BringToFront(*meta);
}

void MainWindow::openWindow(const QString &windowClass, WindowKind kind,
                            const std::function<void()> &beforeShow)
{
    QWidget *window = m_services.windows.create(windowClass, m_context);
    if (!window)
        return;
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Every window keeps the conventions, whether or not its own class remembered them.
    ApplyWindowConventions(window);
    switch (kind) {
    case WindowKind::Child: {
        const bool maximized = window->windowState().testFlag(Qt::WindowMaximized);
        // Read before the work area's frame lays the window out, which sizes it too.
        const QSize chosen = window->testAttribute(Qt::WA_Resized) ? window->size() : QSize();
        QMdiSubWindow *child = m_area->addSubWindow(window);
        child->setAttribute(Qt::WA_DeleteOnClose);
        connect(child, &QObject::destroyed, this, &MainWindow::refreshWindowActions);
        beforeShow();
        if (maximized) {
            child->showMaximized();
        } else {
            child->show();
            // Shown beside a maximised window, the work area maximises it too.
            if (!child->isMaximized())
                child->resize(OpeningSize(*child, chosen, m_area->viewport()->size()));
            // The work area cascades new windows down and right: a window placed late in the
            // cascade would reach past the bottom of a small screen.
            child->move(KeepInside(m_area->viewport()->rect(), child->geometry()));
        }
        refreshWindowActions();
        return;
    }
    case WindowKind::Modal:
        window->setParent(this, window->windowFlags() | Qt::Dialog);
        beforeShow();
        if (auto *dialog = qobject_cast<QDialog *>(window)) {
            dialog->exec();
        } else {
            window->setWindowModality(Qt::ApplicationModal);
            window->show();
        }
        return;
    case WindowKind::Shown:
        window->setParent(this, window->windowFlags() | Qt::Window);
        beforeShow();
        // Over the work area, never over the menus and the tool bar.
        window->adjustSize();
        window->move(PlaceInside(QRect(m_area->mapToGlobal(QPoint()), m_area->size()),
                                 window->frameGeometry().size()));
        window->show();
        return;
    case WindowKind::CreatedOnly:
        window->setParent(this, window->windowFlags() | Qt::Window);
        beforeShow();
        return;
    }
}

bool MainWindow::invokeOnWindow(const QString &windowClass, const char *method)
{
    const QMetaObject *meta = m_services.windows.windowClass(windowClass);
    QWidget *window = meta ? OpenWindowOf(*meta) : nullptr;
    return window && QMetaObject::invokeMethod(window, method);
}

void MainWindow::arrangeWindows(CommandAction arrangement)
{
    switch (arrangement) {
    case CommandAction::Cascade:
        m_area->cascadeSubWindows();
        return;
    case CommandAction::TileHorizontally:
    case CommandAction::TileVertically:
        tile(arrangement);
        return;
    case CommandAction::MinimiseAll:
        for (QMdiSubWindow *child : m_area->subWindowList())
            child->showMinimized();
        return;
    case CommandAction::CloseAll:
        m_area->closeAllSubWindows();
        return;
    default:
        return;
    }
}

void MainWindow::tile(CommandAction arrangement)
{
    QList<QMdiSubWindow *> children;
    for (QMdiSubWindow *child : m_area->subWindowList()) {
        if (child->isVisible() && !child->isMinimized())
            children.append(child);
    }
    const QRect area = m_area->viewport()->rect();
    const QList<QRect> places = arrangement == CommandAction::TileHorizontally
                                    ? TileHorizontally(area, int(children.size()))
                                    : TileVertically(area, int(children.size()));
    for (int i = 0; i < children.size(); ++i) {
        children[i]->showNormal();
        children[i]->setGeometry(places[i]);
    }
}

QString MainWindow::choosePicture()
{
    return QFileDialog::getOpenFileName(this, QStringLiteral("更换软件背景图像"), QString(),
                                        QStringLiteral("图像文件 (*.jpg *.jpeg *.JPG *.JPEG)"));
}

void MainWindow::showBackground(const QString &pictureFile)
{
    m_background = QImage(pictureFile);
    paintBackground();
}

bool MainWindow::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

void MainWindow::changeOperator()
{
    if (m_services.changeOperator)
        m_services.changeOperator();
}

void MainWindow::closeProgram()
{
    close();
}
