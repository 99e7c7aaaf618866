/*
 * Declares a modal dialog made of four page widgets and a separate widget that pairs a member list
 * with a movement list. Both are built from a WindowContext and hold the session, data module,
 * messages and report by reference, while the object that does the member work is held by value.
 * Neither class owns what it refers to, so those objects must outlive the window.
 */
#pragma once

#include "trade/till/member_desk.h"
#include "trade/till/member_records.h"

#include <QDialog>
#include <QWidget>

class DocumentWindows;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;
class Report;
struct WindowContext;

// Members and points TZCusPZfrm ("会员/积分管理"), a modal dialog over MemberDesk with four
// pages: redeem, manual change, gift catalogue (shown first) and birthdays.
class TZCusPZfrm : public QDialog {
    Q_OBJECT
public:
    explicit TZCusPZfrm(const WindowContext &context);

private:
    QWidget *redeemPage();
    QWidget *changePage();
    QWidget *giftPage();
    QWidget *birthdayPage();
    void reloadRedemptions();
    void reloadChanges();
    void reloadGifts();
    void reloadBirthdays();
    bool allowed(int right);

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    Report &m_report;
    MemberDesk m_desk;
    // An empty optional means no member is held; the two are independent, so a member in one says
    // nothing about the other. Test each before reading it.
    std::optional<Member> m_redeemer, m_changed;
    PointsGift m_gift;
    int m_giftGoods = 0;
    // These and the widget pointers below start as null, so code that fills or reads them may run
    // only after they have been assigned.
    QTableWidget *redemptions = nullptr, *changes = nullptr, *gifts = nullptr, *birthdays = nullptr;
    QLineEdit *e1 = nullptr, *e2 = nullptr, *e4 = nullptr, *c1 = nullptr, *c4 = nullptr,
              *c6 = nullptr, *a1 = nullptr, *a2 = nullptr, *a3 = nullptr, *a4 = nullptr,
              *b1 = nullptr;
    QLabel *e3 = nullptr, *e5 = nullptr, *e6 = nullptr, *e7 = nullptr, *c2 = nullptr, *c3 = nullptr,
           *b2 = nullptr;
    QComboBox *c5 = nullptr, *b3 = nullptr, *b4 = nullptr, *e_2 = nullptr;
    int m_birthdayMember = 0;
};

// Member points records TYhyzfcsfrm ("会员积分记录查询和积分操作"): members by points above,
// the current member's movements below.
class TYhyzfcsfrm : public QWidget {
    Q_OBJECT
public:
    explicit TYhyzfcsfrm(const WindowContext &context);

private:
    void showMembers(const QList<MemberTotal> &members);
    void showMovements();
    void search();
    void printMovements();

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    Report &m_report;
    DocumentWindows &m_documents;
    MemberRecords m_records;
    QList<MemberTotal> m_members;
    QString m_caption;
    QLineEdit *f1 = nullptr;
    QRadioButton *c1 = nullptr, *c2 = nullptr, *c3 = nullptr;
    QLabel *di2 = nullptr, *upperCaption = nullptr, *lowerCaption = nullptr;
    QTableWidget *members = nullptr, *movements = nullptr;
};
