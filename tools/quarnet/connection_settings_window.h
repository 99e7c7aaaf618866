#pragma once

#include "tools/quarnet/connection_settings.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Quarnet's one dialog over ConnectionSettings: edition and deployment type, server name and
// password, the login, catalog and company boxes where their value is missing, the save button
// and the two help links.
class ConnectionSettingsWindow : public QDialog {
    Q_OBJECT
public:
    ConnectionSettingsWindow(const Installation &installation, Messages &messages,
                             QWidget *parent = nullptr);
    // Loads row 1; false (the reason shown) when the tool cannot run.
    bool load();
    ConnectionSettings &settings() { return m_settings; }

    QComboBox *c3, *c1;
    QLineEdit *e1, *e2, *e3, *e4, *e5;
    QPushButton *Button1;

    // Button1: saves and closes when the checks pass.
    void confirm();

private:
    void enableServerBoxes();

    Installation m_installation;
    Messages &m_messages;
    ConnectionSettings m_settings;
    QLabel *m_loginLabel, *m_catalogLabel, *m_companyLabel;
    QString m_serverText;
};
