/*
 * Builds the navigation pages from a description looked up by window class name, and fills in
 * their figures. The constructor lays out the title, picture, figure labels, tiles, report links
 * and bottom buttons without touching the database; the first show event then loads the numbers.
 * Tiles and links hand their command to the shared MenuCommands instead of opening windows
 * themselves. m_figures runs parallel to m_spec.figures, and the loading step relies on that.
 */
#include "app/main_window/navigation_page_window.h"

#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/ui/form_helpers.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *tileButton(const QString &caption, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(caption);
    button->setMinimumSize(130, 56);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    return button;
}

} // namespace

// Changes the text colour alone and keeps the rest of the label's palette. The normal colour is
// taken from the application, because the label's own palette may still hold the red of an earlier
// call.
void SetAttention(QLabel *label, bool attention)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
                     attention ? QColor(Qt::red)
                               : QApplication::palette().color(QPalette::WindowText));
    label->setPalette(palette);
}

NavigationPageWindow::NavigationPageWindow(const char *windowClass, const WindowContext &context)
    : m_spec(NavigationPage(QString::fromLatin1(windowClass)))
    , m_context(context)
{
    setWindowTitle(m_spec.caption);
    LoadBackgroundPicture(this, m_context.session.ImagesFolder);
    setWindowState(Qt::WindowMaximized);
    // Comes last because buildContent() reads m_spec and m_context.
    ShowCentredContent(this, buildContent());
}

QWidget *NavigationPageWindow::buildContent()
{
    auto *panel = new QWidget;
    auto *layout = new QVBoxLayout(panel);
    auto *title = new QLabel(m_spec.caption, panel);
    QFont font = title->font();
    font.setPointSize(font.pointSize() + 6);
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title, 0, Qt::AlignHCenter);

    auto *top = new QHBoxLayout;
    auto *picture = new QLabel(panel);
    if (LoadImagePicture(picture, m_context.session.ImagesFolder, m_spec.picture))
        top->addWidget(picture);
    else
        delete picture;
    auto *figures = new QVBoxLayout;
    for (const NavigationFigure &figure : m_spec.figures) {
        auto *label = new QLabel(figure.item, panel);
        label->setObjectName(figure.column);
        figures->addWidget(label);
        // Appended in the order of the description, so that index i means the same figure in both
        // lists. Until the page is loaded the label shows the item's name without a number.
        m_figures.append(label);
    }
    if (m_spec.birthdayLine) {
        m_birthdays = new QLabel(QStringLiteral("今天是"), panel);
        m_birthdays->setObjectName(QStringLiteral("l1"));
        figures->addWidget(m_birthdays);
    }
    figures->addStretch();
    top->addLayout(figures, 1);
    layout->addLayout(top);

    MenuCommands &commands = m_context.commands;
    auto *tiles = new QGridLayout;
    for (int i = 0; i < m_spec.tiles.size(); ++i) {
        const NavigationTile &tile = m_spec.tiles[i];
        QToolButton *button = tileButton(tile.caption, panel);
        button->setObjectName(QStringLiteral("tile%1").arg(i));
        // Asked once, while the page is being built; a later change of rights does not reach a
        // page that is already open.
        button->setEnabled(commands.isAvailable(tile.step.command));
        connect(button, &QToolButton::clicked, this,
                [&commands, step = tile.step] { commands.run(step); });
        // Five tiles to a row: tile 7 lands in row 1, column 2, counting from 0.
        tiles->addWidget(button, i / 5, i % 5);
    }
    layout->addLayout(tiles);

    auto *links = new QGridLayout;
    for (int i = 0; i < m_spec.reportLinks.size(); ++i) {
        const QString &name = m_spec.reportLinks[i];
        // Both branches below read the caption through this pointer, so every name in reportLinks
        // must be present in the command table.
        const Command *command = FindCommand(name);
        auto *link = new QLabel(panel);
        link->setObjectName(name);
        if (commands.isAvailable(name)) {
            link->setText(QStringLiteral("<a href=\"run\">%1</a>").arg(command->caption));
            // Capturing the reference by value copies the string, so the handler does not depend
            // on the loop.
            connect(link, &QLabel::linkActivated, this, [&commands, name] { commands.run(name); });
        } else {
            link->setText(command->caption);
            link->setEnabled(false);
        }
        // Three links to a row: link 7 lands in row 2, column 1, counting from 0.
        links->addWidget(link, i / 3, i % 3);
    }
    layout->addLayout(links);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    QToolButton *close = tileButton(QStringLiteral("关 闭"), panel);
    close->setObjectName(QStringLiteral("di1"));
    LoadImageGlyph(close, m_context.session.ImagesFolder, QStringLiteral("di1.bmp"));
    connect(close, &QToolButton::clicked, this, [this] { CloseOwnWindow(this); });
    bottom->addWidget(close);
    QToolButton *help = tileButton(QStringLiteral("帮 助"), panel);
    help->setObjectName(QStringLiteral("di2"));
    LoadImageGlyph(help, m_context.session.ImagesFolder, QStringLiteral("di2.bmp"));
    connect(help, &QToolButton::clicked, this, [this, &commands] {
        commands.openHelpPage(m_spec.windowClass + QStringLiteral(".htm"));
    });
    bottom->addWidget(help);
    if (m_spec.makerSiteTile) {
        QToolButton *site = tileButton(QStringLiteral("访问网站"), panel);
        site->setObjectName(QStringLiteral("di3"));
        LoadImageGlyph(site, m_context.session.ImagesFolder, QStringLiteral("di3.bmp"));
        // The website the contact command opens (the tool bar's 访问我们), not the help site.
        connect(site, &QToolButton::clicked, this,
                [&commands] { commands.run(QStringLiteral("MenuItem27")); });
        bottom->addWidget(site);
    }
    layout->addLayout(bottom);
    return panel;
}

// Loading waits for the first show, so building a page that is never shown costs no query.
void NavigationPageWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Re-showing an open page (the tool bar brings it to the front) keeps its figures.
    if (m_loaded)
        return;
    // Set before loading, so a failed load is reported once and is not tried again each time the
    // page is shown; opening a new page is what reads the figures afresh.
    m_loaded = true;
    loadDashboard();
}

// Both reads share one try block: if the figures fail, the birthday line is skipped too and the
// labels keep their initial text. The error is shown here because an exception must not leave a Qt
// event handler.
void NavigationPageWindow::loadDashboard()
{
    Session &session = m_context.session;
    try {
        // A showId of 0 means there are no figures to query, yet such a page may still have a
        // birthday line, which is why that is tested separately below.
        if (m_spec.showId != 0) {
            const DashboardFigures values =
                LoadNavigationDashboard(session, *m_context.dm.Connection1(), m_spec.showId);
            for (int i = 0; i < m_spec.figures.size(); ++i) {
                const int value = values.value(m_spec.figures[i].column);
                m_figures[i]->setText(NavigationFigureText(m_spec.figures[i], value));
                // Any value other than 0 turns the figure red, while 0 gives it the normal colour.
                SetAttention(m_figures[i], value != 0);
            }
        }
        if (m_birthdays) {
            const BirthdayLine line = TodaysBirthdays(session, *m_context.dm.Connection1());
            m_birthdays->setText(line.text);
            SetAttention(m_birthdays, line.highlighted);
        }
    } catch (const std::exception &error) {
        m_context.messages.ShowError(error);
    }
}

// Each of these classes adds only its name, which must match a page description. The main window
// finds open windows by their meta-object, so a page needs a type of its own to be told apart from
// the others.
TMu1frm::TMu1frm(const WindowContext &context)
    : NavigationPageWindow("TMu1frm", context)
{
}
TMu2frm::TMu2frm(const WindowContext &context)
    : NavigationPageWindow("TMu2frm", context)
{
}
TMu3frm::TMu3frm(const WindowContext &context)
    : NavigationPageWindow("TMu3frm", context)
{
}
TMu4frm::TMu4frm(const WindowContext &context)
    : NavigationPageWindow("TMu4frm", context)
{
}
TMu5frm::TMu5frm(const WindowContext &context)
    : NavigationPageWindow("TMu5frm", context)
{
}
TMu6frm::TMu6frm(const WindowContext &context)
    : NavigationPageWindow("TMu6frm", context)
{
}
TMu7frm::TMu7frm(const WindowContext &context)
    : NavigationPageWindow("TMu7frm", context)
{
}
