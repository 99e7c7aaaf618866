/*
 * Moves the session's clock on, re-reads the settings row and returns the status text, with one
 * flag carrying the last read's outcome from tick to tick.
 */
#include "app/main_window/main_clock.h"

#include "common/routines/connection_rules.h"
#include "common/routines/data_module.h"
#include "common/routines/messages.h"

MainClock::MainClock(Session &session, DataModule &dm, Messages &messages)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
{
}

QString MainClock::tick(const QDateTime &now)
{
    // Done before the database read, so the time advances even when that read throws.
    m_session.setClock(now);
    try {
        m_dm.RefreshSettings();
        // A good read clears the flag, so the next failure is reported again.
        m_settingsFailing = false;
    } catch (const std::exception &error) {
        if (!m_settingsFailing)
            m_messages.ShowError(error);
        m_settingsFailing = true;
    }
    return ClockPaneText(m_session);
}

QString ClockPaneText(const Session &session)
{
    const QString label = session.DeploymentType == Lan ? QStringLiteral("当前时间: ")
                                                        : QStringLiteral("当前服务器时间: ");
    return label + session.TodayText + QLatin1Char(' ') + session.NowTimeText;
}
