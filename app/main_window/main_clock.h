#pragma once

#include <QDateTime>
#include <QString>

class DataModule;
class Messages;
struct Session;

// The main window's one-second clock (Timer1): the session's date and time that every window
// reads, and the local settings row, kept in DataModule::Settings rather than in a shared query.
class MainClock {
public:
    MainClock(Session &session, DataModule &dm, Messages &messages);

    // One tick at `now`; the answer is the text of status pane s4. A settings row that cannot
    // be read is told once (not every second) and the clock keeps running on the last row.
    QString tick(const QDateTime &now);

private:
    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    bool m_settingsFailing = false;
};

// Status pane s4: "当前时间: " on a LAN client, "当前服务器时间: " elsewhere (a stand-alone
// computer is its own server; an internet client's date was checked against the server's at
// login), then the date and time.
QString ClockPaneText(const Session &session);
