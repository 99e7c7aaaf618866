#pragma once

#include "common/frame/frame_member_widget.h"
#include "service/tickets/ticket_parts.h"

class DataGrid;
class DropDownBox;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
struct WindowContext;

// The entry dialog's lower panel "以下是维修配件用料输入:": the ticket's parts sale with its
// warehouse, state buttons, goods strip, goods matches and lines. It shows what
// TicketPartsRules holds and passes the operator's actions to it.
class TicketPartsPanel : public FrameMemberWidget {
    Q_OBJECT
public:
    TicketPartsPanel(const WindowContext &context, QWidget *parent = nullptr);

    TicketPartsRules &rules() { return m_rules; }
    // Shows the stored sale of the ticket ("" while it is being received).
    void showTicket(const QString &reportNo);
    // The height the goods strip takes at `width` while lines are entered (0 while it shows).
    int hiddenStripHeight(int width) const;

signals:
    // The lines shown changed (配件收费 follows them).
    void partsFeeChanged(Money fee);
    // A save or delete committed: the ticket's sale, fee and profit changed.
    void saleStored();

protected:
    DocumentFrame &memberFrame() override { return m_rules.frame(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showState();
    void showEntry();
    void readEntry();
    void fillWarehouses();
    void run(const std::function<bool()> &step, bool stores);

    Messages &m_messages;
    TicketPartsRules m_rules;
    QLineEdit *partsNo = nullptr;
    DropDownBox *warehouse = nullptr;
    QPushButton *newButton = nullptr, *modifyButton = nullptr, *deleteButton = nullptr;
    QWidget *strip = nullptr;
    QLineEdit *E_tm = nullptr, *e_proname = nullptr, *e_type = nullptr, *e_quantity = nullptr,
              *e_price = nullptr;
    QCheckBox *barcode = nullptr;
    QComboBox *e_unit = nullptr, *e_bz = nullptr;
    DataGrid *g3 = nullptr, *lines = nullptr;
};
