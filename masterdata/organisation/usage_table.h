#pragma once

#include "core/data/database.h"

#include <QString>

#include <vector>

// What a register row is: the things other rows name by number.
enum class UsageKind {
    Customer,
    CustomerType,
    Supplier,
    Contact,
    Employee,
    Department,
    Position,
    JobType,
    Subject,
    Account,
    Warehouse,
    Goods,
    // A register whose rows no other table names: no probe, nothing refuses a delete.
    None
};

// One place where a row of a register is named: `table`.`column` holds its number. A row with a
// `condition` counts only where the condition holds too (the register's own row with money
// still on it). `refusal` is the text told when it blocks a delete; empty means the standard
// "record in use" message.
struct UsageProbe {
    UsageKind kind;
    const char *table;
    const char *column;
    const char *condition = nullptr;
    const char *refusal = nullptr;
};

// Every (table, column) of the account set that names a customer, supplier, contact, employee,
// department, position, job type, subject, money account, warehouse or goods, in the order the
// delete checks ask them. Each subsystem that creates such a table adds its rows here; every probed
// column carries an index.
const std::vector<UsageProbe> &UsageProbes();

// The first probe of the kind whose table names `key`, or nullptr when the row is free to go.
const UsageProbe *FindUsage(Database &db, UsageKind kind, const QVariant &key);
