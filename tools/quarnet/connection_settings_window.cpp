/*
 * Shows the connection data in a dialog and hands it to ConnectionSettings, which holds the rules.
 * The constructor builds the boxes and connects their signals, load fills them from the settings
 * row, and confirm sends them back and moves the focus to the box a refusal names. The dialog
 * itself keeps the last accepted server text, so that a refused edit can be undone.
 */
#include "tools/quarnet/connection_settings_window.h"

#include "common/routines/connection_rules.h"
#include "common/routines/editions.h"
#include "common/routines/program_settings.h"
#include "tools/common/tool_start.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ConnectionSettingsWindow::ConnectionSettingsWindow(const Installation &installation,
                                                   Messages &messages, QWidget *parent)
    : QDialog(parent)
    , m_installation(installation)
    , m_messages(messages)
    , m_settings(installation, messages)
{
    c3 = new QComboBox;
    // An editable box can show a stored text that is not in its list, which setCurrentText would
    // ignore on a fixed one. It also lets the operator type freely, so Save has to check the type
    // and cope with an unknown edition.
    c3->setEditable(true);
    for (const Edition &edition : Editions())
        c3->addItem(edition.name);
    c1 = new QComboBox;
    c1->setEditable(true);
    c1->addItems(ConnectionSettings::Types());
    e1 = new QLineEdit;
    e3 = new QLineEdit;
    e3->setEchoMode(QLineEdit::Password);
    e2 = new QLineEdit;
    e4 = new QLineEdit;
    e5 = new QLineEdit;
    Button1 = new QPushButton(QStringLiteral("选择你要安装的版本，正确填写系统连接资料"));
    // These labels are members because load hides them together with their boxes.
    m_loginLabel = new QLabel(QStringLiteral("数据库用户名:"));
    m_catalogLabel = new QLabel(QStringLiteral("数据库名："));
    m_companyLabel = new QLabel(QStringLiteral("公司名称："));

    auto *boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("软件类别：")), 0, 0);
    boxes->addWidget(c3, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("版本：")), 0, 2);
    boxes->addWidget(c1, 0, 3);
    boxes->addWidget(new QLabel(QStringLiteral("数据主机名：")), 1, 0);
    boxes->addWidget(e1, 1, 1);
    boxes->addWidget(new QLabel(QStringLiteral("密码：")), 1, 2);
    boxes->addWidget(e3, 1, 3);
    boxes->addWidget(m_loginLabel, 2, 0);
    boxes->addWidget(e2, 2, 1);
    boxes->addWidget(m_catalogLabel, 2, 2);
    boxes->addWidget(e4, 2, 3);
    boxes->addWidget(m_companyLabel, 3, 0);
    // The company box spans the three columns to the right of its label.
    boxes->addWidget(e5, 3, 1, 1, 3);

    auto *serverNameHelp = new QLabel(QStringLiteral("<a href=\"#\">如何修改数据主机名字</a>"));
    auto *passwordHelp = new QLabel(QStringLiteral("<a href=\"#\">如何修改数据主机连接密码</a>"));
    auto *links = new QHBoxLayout;
    links->addWidget(serverNameHelp);
    links->addStretch(1);
    links->addWidget(passwordHelp);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(new QLabel(QStringLiteral("SQL连接密码是安装SQL数据库时输入的密码")));
    layout->addWidget(Button1);
    layout->addLayout(links);

    connect(Button1, &QPushButton::clicked, this, &ConnectionSettingsWindow::confirm);
    connect(c1, &QComboBox::currentTextChanged, this, &ConnectionSettingsWindow::enableServerBoxes);
    // The length limit applies to typing only: a longer name read from the settings stays.
    connect(e1, &QLineEdit::textEdited, this, [this](const QString &text) {
        // An edit that is too long is undone as a whole, not cut: pasting 10 characters after 20
        // leaves the 20. The setText that restores them does not emit textEdited, so this handler
        // is not entered again.
        if (ConnectionSettings::ServerNameAccepted(c1->currentText(), m_serverText, text))
            m_serverText = text;
        else
            e1->setText(m_serverText);
    });
    // The link target is only a placeholder; the label reports the click, and the address is asked
    // for at that moment rather than when the window is built.
    connect(serverNameHelp, &QLabel::linkActivated, this, [this] {
        OpenHelpPage(m_messages, ProgramSettings::read(m_installation).serverNameGuideUrl,
                     QStringLiteral("Help/ServerNameGuide"));
    });
    connect(passwordHelp, &QLabel::linkActivated, this, [this] {
        OpenHelpPage(m_messages, ProgramSettings::read(m_installation).serverPasswordGuideUrl,
                     QStringLiteral("Help/ServerPasswordGuide"));
    });
}

bool ConnectionSettingsWindow::load()
{
    if (!m_settings.Show())
        return false;
    const ConnectionFields &fields = m_settings.fields();
    c3->setCurrentText(fields.edition);
    c1->setCurrentText(fields.type);
    e1->setText(fields.server);
    // setText emits no textEdited, so the text must be remembered here. Otherwise, shortening a
    // stored name of 30 characters to 29 would be compared with an empty one, refused, and the box
    // emptied.
    m_serverText = fields.server;
    e2->setText(fields.login);
    e4->setText(fields.catalog);
    e5->setText(fields.company);
    using Field = ConnectionSettings::Field;
    for (auto [field, label, box] : {std::tuple{Field::Login, m_loginLabel, e2},
                                     std::tuple{Field::Catalog, m_catalogLabel, e4},
                                     std::tuple{Field::Company, m_companyLabel, e5}}) {
        // A hidden box still holds its loaded text, and confirm passes it on like the visible
        // ones.
        label->setVisible(m_settings.shows(field));
        box->setVisible(m_settings.shows(field));
    }
    setWindowTitle(m_settings.title());
    // Called directly because the type box already stands on its first entry, 单机. Loading that
    // same type changes nothing, so no signal would come and the server boxes would stay enabled.
    enableServerBoxes();
    c3->setFocus();
    return true;
}

// Catalog and company stay enabled, since Save demands them for a stand-alone computer too. A
// disabled box keeps its text, and Save still receives it.
void ConnectionSettingsWindow::enableServerBoxes()
{
    // A stand-alone computer needs no server: its boxes rest while 单机 is chosen.
    for (QLineEdit *box : {e1, e2, e3})
        box->setEnabled(c1->currentText() != StandAlone);
}

void ConnectionSettingsWindow::confirm()
{
    using Field = ConnectionSettings::Field;
    Field focus = Field::None;
    // The order must match the members of ConnectionFields, with the password before the login.
    // They are all strings, so a swapped pair would compile and be stored in the wrong columns.
    if (m_settings.Save({c3->currentText(), c1->currentText(), e1->text(), e3->text(), e2->text(),
                         e4->text(), e5->text()},
                        &focus)) {
        accept();
        return;
    }
    // None has no entry here, so after a failed write the focus stays where it was.
    const std::pair<Field, QWidget *> boxes[] = {
        {Field::Edition, c3}, {Field::Type, c1},    {Field::Server, e1}, {Field::Password, e3},
        {Field::Login, e2},   {Field::Catalog, e4}, {Field::Company, e5}};
    for (const auto &[field, box] : boxes)
        if (field == focus)
            box->setFocus();
}
