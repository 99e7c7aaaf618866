#pragma once

#include "app/main_window/command_dispatch.h"

#include <QList>
#include <QString>

// A step of the guidance page: its text opens the window for that step through the main menu
// command (so the rights apply); its "视频教程" link opens the step's tutorial page.
struct GuidanceStep {
    QString label; // RzLabel9: the tutorial page is <label>.htm under the help site
    QString caption;
    CommandStep step;
};

struct GuidanceGroup {
    QString title;
    QList<GuidanceStep> steps;
};

// "企业如何做好自己的电子化管理": the topic groups and their steps, in order.
const QList<GuidanceGroup> &GuidanceGroups();
