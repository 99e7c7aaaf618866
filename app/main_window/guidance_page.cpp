/*
 * Turns the table returned by GuidanceGroups() into one maximised page, with a box per group and a
 * label per step. The constructor makes every widget once, so a step's look reflects whether its
 * command was available when the page opened. A label can hold two links, and the link's target,
 * "step" or "video", tells the shared handler whether to run the menu command or open the
 * tutorial.
 */
#include "app/main_window/guidance_page.h"

#include "app/main_window/command_dispatch.h"
#include "app/main_window/guidance_steps.h"
#include "common/ui/form_helpers.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The step in black (a link when its window exists), the tutorial link in blue.
QString stepText(const GuidanceStep &step, bool available)
{
    // Escaped because the caption is placed inside rich text, where < or & would be read as
    // markup.
    const QString caption = step.caption.toHtmlEscaped();
    const QString text =
        available ? QStringLiteral("<a href=\"step\" style=\"color:black;text-decoration:none\">"
                                   "%1</a>")
                        .arg(caption)
                  : QStringLiteral("<span style=\"color:gray\">%1</span>").arg(caption);
    // Added to grey steps too, so the tutorial can be read even when the command is not available.
    return text + QStringLiteral("&nbsp;&nbsp;<a href=\"video\" style=\"color:blue\">视频教程</a>");
}

} // namespace

TQTJGFRM::TQTJGFRM(const WindowContext &context)
    : m_context(context)
{
    setWindowTitle(QStringLiteral("企业如何做好自己的电子化管理"));
    setWindowState(Qt::WindowMaximized);
    LoadBackgroundPicture(this, context.session.ImagesFolder);
    MenuCommands &commands = m_context.commands;

    auto *panel = new QWidget;
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(new QLabel(
        QStringLiteral("点击黑色文字可直接进入功能模块操作数据，蓝色文字进入帮助视频"), panel));
    // A group without steps still gets its box, showing the title alone.
    for (const GuidanceGroup &group : GuidanceGroups()) {
        auto *box = new QGroupBox(group.title, panel);
        auto *steps = new QVBoxLayout(box);
        for (const GuidanceStep &step : group.steps) {
            auto *label = new QLabel(stepText(step, commands.isAvailable(step.step.command)), box);
            label->setObjectName(step.label);
            // The step is copied because the loop variable is gone by the time of a click;
            // commands is held by reference and has to outlive the page.
            connect(label, &QLabel::linkActivated, this, [&commands, step](const QString &link) {
                if (link == QStringLiteral("step"))
                    commands.run(step.step);
                else
                    commands.openHelpPage(step.label + QStringLiteral(".htm"));
            });
            steps->addWidget(label);
        }
        layout->addWidget(box);
    }
    auto *close = new QPushButton(QStringLiteral("关 闭"), panel);
    close->setObjectName(QStringLiteral("di2"));
    connect(close, &QPushButton::clicked, this, [this] { CloseOwnWindow(this); });
    layout->addWidget(close, 0, Qt::AlignHCenter);
    ShowCentredContent(this, panel);
}
