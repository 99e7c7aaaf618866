/*
 * Lets an operator send a suggestion and lists the stored ones. Both windows are thin layers over
 * a SuggestionRules member of their own: the dialog hands its text to Post, and the list window
 * opens the rules' dataset through OpenList and shows it in a grid by way of a DatasetModel. The
 * two share no rules object, and the list is read once, in its constructor, so a later post does
 * not show in a list already open.
 */
#include "payroll/office/suggestion_windows.h"

#include "common/grid/data_grid.h"
#include "common/ui/form_helpers.h"
#include "common/ui/gbk_limit.h"
#include "core/data/dataset_model.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TYJfrm::TYJfrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent)
    : QDialog(parent)
    , m_rules(session, dm, messages)
    , m_messages(messages)
{
    setObjectName(QStringLiteral("YJfrm"));
    setWindowTitle(QStringLiteral("欢迎给我们的主管提出宝贵建议或意见"));
    content = new QPlainTextEdit;
    content->setObjectName(QStringLiteral("content"));
    content->setTabChangesFocus(true); // a tab has no place in the text; Tab moves on
    // TextBytes is 200 and GBK takes two bytes for a Chinese character, so 200 / 2 gives the 100
    // characters the label below promises; change both together.
    LimitGbkBytes(content, SuggestionRules::TextBytes);
    poster = new QLineEdit(session.OperatorName);
    poster->setObjectName(QStringLiteral("poster"));
    poster->setReadOnly(true);
    Button2 = new QPushButton(QStringLiteral("确定"));
    XPButton2 = new QPushButton(QStringLiteral("退出"));
    // Buttons in a QDialog are auto-default, so without this Enter could press one of them.
    for (QPushButton *button : {Button2, XPButton2})
        button->setAutoDefault(false);
    connect(Button2, &QPushButton::clicked, this, &TYJfrm::Button2Click);
    connect(XPButton2, &QPushButton::clicked, this, &QDialog::reject);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("发表人：")));
    bottom->addWidget(poster);
    bottom->addStretch();
    bottom->addWidget(Button2);
    bottom->addWidget(XPButton2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("可以输入100个中文字-----")));
    layout->addWidget(content, 1);
    layout->addLayout(bottom);
    setFixedSize(460, 300);
    ApplyWindowConventions(this);
}

void TYJfrm::Button2Click()
{
    // The box is cleared only when Post returns true; after a refusal or an exception the typed
    // text stays for another try.
    RunGuarded(m_messages, [this] {
        if (m_rules.Post(content->toPlainText()))
            content->clear();
    });
    content->setFocus();
}

TZGetProfrm::TZGetProfrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent)
    : QWidget(parent)
    , m_rules(session, dm, messages)
{
    setObjectName(QStringLiteral("ZGetProfrm"));
    setWindowTitle(QStringLiteral("意见处理"));
    setWindowState(Qt::WindowMaximized);
    // The lookup field below reads this table: it finds the row whose autoid equals the
    // suggestion's shopid and shows its shop as 所属机构.
    dm.EnsureOpen(dm.Q_qyjg);
    Dataset &list = m_rules.list();
    list.addLookupField(QStringLiteral("所属机构"), QStringLiteral("shopid"), &dm.Q_qyjg,
                        QStringLiteral("autoid"), QStringLiteral("shop"));
    RunGuarded(messages, [this] { m_rules.OpenList(); });
    auto *model = new DatasetModel(&list, this);
    model->setColumnFields({QStringLiteral("编号"), QStringLiteral("日期"),
                            QStringLiteral("发表人"), QStringLiteral("内容"),
                            QStringLiteral("所属机构")});
    model->setReadOnly(true);
    g1 = new DataGrid;
    g1->setObjectName(QStringLiteral("g1"));
    g1->setModel(model);
    g1->setReadOnly(true);
    g1->setFillField(QStringLiteral("内容"));
    auto *title = new QLabel(QStringLiteral("意见处理"));
    title->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(g1, 1);
    // The list has no buttons: Escape closes it, as the work area's close box does.
    ApplyWindowConventions(this);
}
