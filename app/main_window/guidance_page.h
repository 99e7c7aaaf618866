#pragma once

#include "common/ui/window_registry.h"

#include <QWidget>

// "企业如何做好自己的电子化管理": the map of the work for a new company. Each step's text runs
// the main menu command of that step; its "视频教程" link opens the step's tutorial page.
class TQTJGFRM : public QWidget {
    Q_OBJECT
public:
    explicit TQTJGFRM(const WindowContext &context);

private:
    WindowContext m_context;
};
