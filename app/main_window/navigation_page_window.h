#pragma once

#include "app/main_window/navigation_pages.h"
#include "common/ui/window_registry.h"

#include <QWidget>

class QLabel;

// A navigation page: picture, tiles and report links that run main menu commands, and, on
// some pages, the dashboard figures or the birthday line, computed once when it is first
// shown. Each page is a class of its own (TMu1frm … TMu7frm), so that the tool bar brings an
// open page to the front.
class NavigationPageWindow : public QWidget {
    Q_OBJECT
public:
    NavigationPageWindow(const char *windowClass, const WindowContext &context);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildContent();
    void loadDashboard();

    const NavigationPageSpec &m_spec;
    WindowContext m_context;
    bool m_loaded = false;
    QList<QLabel *> m_figures;
    QLabel *m_birthdays = nullptr;
};

// A label in the colour of a figure that needs attention (red) or in the normal colour.
void SetAttention(QLabel *label, bool attention);

// The seven pages; each only names itself.
class TMu1frm : public NavigationPageWindow {
    Q_OBJECT
public:
    explicit TMu1frm(const WindowContext &context);
};
class TMu2frm : public NavigationPageWindow {
    Q_OBJECT
public:
    explicit TMu2frm(const WindowContext &context);
};
class TMu3frm : public NavigationPageWindow {
    Q_OBJECT
public:
    explicit TMu3frm(const WindowContext &context);
};
class TMu4frm : public NavigationPageWindow {
    Q_OBJECT
public:
    explicit TMu4frm(const WindowContext &context);
};
class TMu5frm : public NavigationPageWindow {
    Q_OBJECT
public:
    explicit TMu5frm(const WindowContext &context);
};
class TMu6frm : public NavigationPageWindow {
    Q_OBJECT
public:
    explicit TMu6frm(const WindowContext &context);
};
class TMu7frm : public NavigationPageWindow {
    Q_OBJECT
public:
    explicit TMu7frm(const WindowContext &context);
};
