#pragma once

#include "payroll/office/suggestions.h"

#include <QDialog>
#include <QWidget>

class DataGrid;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "欢迎给我们的主管提出宝贵建议或意见": posts suggestions and stays open for the next one.
class TYJfrm : public QDialog {
    Q_OBJECT
public:
    TYJfrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent = nullptr);

    QPlainTextEdit *content;
    QLineEdit *poster;
    QPushButton *Button2, *XPButton2;

    void Button2Click();

private:
    SuggestionRules m_rules;
    Messages &m_messages;
};

// "意见处理": the branch's suggestions, newest first, read-only.
class TZGetProfrm : public QWidget {
    Q_OBJECT
public:
    TZGetProfrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent = nullptr);

    DataGrid *g1;

private:
    SuggestionRules m_rules;
};
