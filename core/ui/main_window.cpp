/*
 * Builds the main window and keeps the session's date and time current. The constructor lays out
 * the work area and status bar and prepares a one-second timer but doesn't start it; startClock
 * does. Each tick then writes the time into the session and refreshes the clock label from there.
 */
#include "core/ui/main_window.h"

#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>
#include <QTimer>

MainWindow::MainWindow(Session &session, QString imagesFolder, QWidget *parent)
    : QMainWindow(parent)
    , m_session(session)
    , m_area(new QMdiArea(this))
    , m_operator(new QLabel(this))
    , m_clock(new QLabel(this))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("TMainfrm"));
    setWindowTitle(ProductTitle);
    setCentralWidget(m_area);
    // The background is decoration: a missing or broken picture leaves the plain colour.
    const QImage background(imagesFolder + QStringLiteral("/FM.JPG"));
    if (!background.isNull())
        m_area->setBackground(background);
    m_operator->setMinimumWidth(217);
    statusBar()->addWidget(m_operator);
    statusBar()->addPermanentWidget(m_clock);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &MainWindow::tick);
    resize(1024, 700);
}

void MainWindow::startClock()
{
    // Fills the clock at once, as the timer first fires a full second after it starts.
    tick();
    m_timer->start();
}

void MainWindow::showLogin(const QString &caption, const QString &operatorText)
{
    setWindowTitle(caption + QStringLiteral(" — ") + ProductTitle);
    m_operator->setText(operatorText);
}

void MainWindow::tick()
{
    // Must come first: the label below is read back from the session.
    m_session.setClock(QDateTime::currentDateTime());
    m_clock->setText(m_session.CurrentDate.toString(QStringLiteral("yyyy年M月d日 ")) +
                     m_session.CurrentTime.toString(QStringLiteral("HH:mm:ss")));
}
