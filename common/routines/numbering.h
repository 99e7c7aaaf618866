#pragma once

#include "common/routines/session.h"
#include "core/data/database.h"

#include <QHash>
#include <QList>

#include <functional>
#include <stdexcept>

// A number cannot be given (machine number outside 1..99, the day's serials used up).
class NumberingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Document number: prefix, two-digit machine, yyyymmdd and a daily serial from 1001
// (X03202401151001). Only numbers that start with this prefix, machine and day count, so
// another machine's number that merely contains the same digits is never taken for ours.
// Each series keeps its last serial in a counter row (编号计数) that a saving transaction
// locks and moves on: savers of one series queue there, so none of them collides. A number
// stored without the counter (typed, imported, saved before the counter) is counted too.
// NewBillNo proposes the next number for showing; it reads the counter without moving it.
//
// Where several columns are numbered under one prefix (SharedPrefixColumns), they are one series:
// the next serial is past the largest stored in any of them, a number taken in any of them is
// taken, and they share one counter, so two documents of different tables never get one number.
QString NewBillNo(Database &db, const Session &session, const QString &prefix, const QString &table,
                  const QString &column);
// Inside a saving transaction: the series' next number, the counter moved on to it.
QString TakeBillNo(Database &db, const Session &session, const QString &prefix,
                   const QString &table, const QString &column);
// Inside a saving transaction: the proposed number when nobody has taken it (or a number past
// it) meanwhile, else the next one; the series' counter is locked until the transaction ends
// and moved on to the number given. A free number outside the series is kept as it is.
QString ConfirmBillNo(Database &db, const Session &session, const QString &proposed,
                      const QString &prefix, const QString &table, const QString &column);
// The same for a running code (NewCodeNo).
QString ConfirmCodeNo(Database &db, const Session &session, const QString &proposed,
                      const QString &prefix, const QString &table, const QString &column);
// Runs a whole numbered save in one Transaction. Numbers taken through the counter do not
// collide; a number another program path stored meanwhile (a unique violation), or the engine
// giving this transaction up in a conflict or deadlock, starts the save again from the start,
// at most five times in all; `save` must take its number with ConfirmBillNo (TakeBillNo)
// inside, so each attempt gets the next free one. Any other failure, or the last attempt's,
// is thrown. Inside an open transaction nothing can be retried: the save runs once, joining
// it.
void RunNumberedSave(Database &db, const std::function<void()> &save);
// A column numbered under a prefix it shares with other columns.
struct NumberedColumn {
    QString table;
    QString column;
};
// The columns, per prefix, whose numbers are one series ("V": assemblies and loan settlements).
// Their documents share the approval rows found by number, so a number must name one document.
QHash<QString, QList<NumberedColumn>> &SharedPrefixColumns();

// Running code: two-letter prefix, machine and an 8-digit serial from 10000001.
QString NewCodeNo(Database &db, const Session &session, const QString &prefix, const QString &table,
                  const QString &column);
// Largest value plus one, 1 for an empty table.
int NextIntId(Database &db, const QString &table, const QString &column);
// One row of the operation log: operator (empty before login), the action cut to 40 GBK bytes,
// the clock's time.
void LogOperation(Database &db, const Session &session, const QString &action);
