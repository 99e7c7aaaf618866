#pragma once

class QSqlDriver;

// Gives an open SQLite connection SQL's round(x) and round(x, digits) as functions of our own
// with the engine's built-in results bit for bit, NULLs and types alike. The built-in prints
// every value with its printf and reads the text back, some 1,500 instructions a call; reports
// round several amounts of every row. A connection the functions cannot be added to keeps the
// built-in, which gives the same results.
void UseFastSqliteRound(const QSqlDriver &driver);
