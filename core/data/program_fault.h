#pragma once

#include "core/data/db_error.h"

// A fault of the program the data layer found (a list not read, a field it does not have, a
// name it cannot put into a statement): its text is for the log; the operator is told in words
// that the step failed (OperatorText), never the text itself.
class ProgramFault : public DbError {
public:
    explicit ProgramFault(const QString &text)
        : DbError(text)
    {
    }
};
