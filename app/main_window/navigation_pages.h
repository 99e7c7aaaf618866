#pragma once

#include "app/main_window/command_dispatch.h"
#include "schema/dashboard.h"

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// A figure of a page's dashboard: the count in `column`, shown as "item value unit".
struct NavigationFigure {
    QString column;
    QString item;
    QString unit;
};

// A large tile of a page: what it runs is a main menu command, so its rights apply.
struct NavigationTile {
    QString caption;
    CommandStep step;
};

// One of the seven navigation pages (TMu1frm … TMu7frm), opened from the tool bar without a
// right check.
struct NavigationPageSpec {
    QString windowClass;
    QString caption;
    QString picture; // under the images folder
    int showId = 0;  // dashboard request; 0: the page has no dashboard
    QList<NavigationFigure> figures;
    QList<NavigationTile> tiles;
    QStringList reportLinks; // commands of the report menu, shown by their captions
    bool birthdayLine = false;
    bool makerSiteTile = false;
};

const QList<NavigationPageSpec> &NavigationPages();
const NavigationPageSpec &NavigationPage(const QString &windowClass);

// The branch a dashboard counts for: the operator's, or 0 for an operator who sees every
// branch. Like the pages always did, it is handed over in FormMode and ScratchText too.
int DashboardBranch(Session &session);
// The page's figures for that branch, computed for this request alone.
DashboardFigures LoadNavigationDashboard(Session &session, Database &db, int showId);
// "item value unit"; the figure is shown in red when the value is not 0.
QString NavigationFigureText(const NavigationFigure &figure, int value);

// The birthday line of the basic data page: today's member and employee birthdays of the
// branch; highlighted when there is one.
struct BirthdayLine {
    QString text;
    bool highlighted = false;
};
BirthdayLine TodaysBirthdays(const Session &session, Database &db);
