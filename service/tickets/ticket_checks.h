#pragma once

#include "service/tickets/ticket.h"

#include <optional>

class Database;

// Where the dialog puts the focus after a refused check.
enum class TicketField {
    GoodsEntry,
    Department,
    Technician,
    Model,
    MachineNo,
    DueAt,
    CustomerName,
    Contact,
    Phone,
    FaultCause,
    SoftwareFault,
    VipNo,
    CallOutFee,
    LabourFee,
};

struct TicketCheckFailure {
    int number; // 1…15, the order the checks run in
    QString text;
    TicketField focus;
};

// The entry dialog's checks before a store, in their order; the first that fails. Check 3
// refuses a technician's name that two employees of the chosen department share (the
// technician is stored by number, so a namesake elsewhere does no harm), never an empty one.
std::optional<TicketCheckFailure> FirstFailingTicketCheck(Database &db, TicketEntryMode mode,
                                                          const Ticket &ticket,
                                                          bool partsBeingEdited);
