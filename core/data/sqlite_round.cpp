#include "core/data/sqlite_round.h"

#include "core/data/sqlite_handles.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace {

// A double this large has no fraction; the built-in gives it back unchanged.
constexpr double WholeFrom = 4503599627370496.0; // 2^52

// The built-in with `digits` above zero prints |x| with that many decimals by adding half a unit
// of the last one, plus |x|*3e-16 for the shorter values, and cutting the rest off, all in long
// double; then it reads the text back, dividing its digits as an integer by 10^digits in long
// double and rounding that to double. So where |x|*10^digits lies clearly off a half, the
// result is the nearest integer to it divided so. "Clearly" leaves 10 times the added part and
// the long double errors of both sides; values nearer a half, at 10^13 units or more (the
// printed digits stop at 16), or with more digits, go to the built-in itself.
constexpr int FastDigitsMax = 8;
constexpr long double Powers[FastDigitsMax + 1] = {1e0L, 1e1L, 1e2L, 1e3L, 1e4L,
                                                   1e5L, 1e6L, 1e7L, 1e8L};
constexpr long double FastUnitsBelow = 1e13L;
constexpr long double HalfMargin = 1e-6L;
constexpr long double HalfMarginPerUnit = 4e-15L;

std::optional<double> RoundToDigits(double value, int digits)
{
    const long double units = std::fabs(static_cast<long double>(value)) * Powers[digits];
    if (!(units < FastUnitsBelow))
        return std::nullopt;
    const long double whole = std::floor(units);
    const long double fraction = units - whole;
    if (std::fabs(fraction - 0.5L) <= HalfMargin + units * HalfMarginPerUnit)
        return std::nullopt;
    const long double nearest = fraction > 0.5L ? whole + 1 : whole;
    const double rounded = static_cast<double>(nearest / Powers[digits]);
    // The sign is printed for a negative value only, so "-0.00" reads back as -0.0 and -0.0 as 0.
    return value < 0 ? -rounded : rounded;
}

// Half away from zero through a 64-bit integer, as the built-in rounds to no decimals.
double RoundToWhole(double value)
{
    return static_cast<double>(static_cast<std::int64_t>(value + (value < 0 ? -0.5 : 0.5)));
}

// The built-in round, on a private in-memory connection opened when first needed: the one
// this function is added to answers "round" with the function itself.
class BuiltinRound {
public:
    BuiltinRound() = default;
    BuiltinRound(const BuiltinRound &) = delete;
    BuiltinRound &operator=(const BuiltinRound &) = delete;
    ~BuiltinRound()
    {
        sqlite3_finalize(m_statement);
        sqlite3_close(m_connection);
    }

    void answer(sqlite3_context *context, double value, int digits)
    {
        if (!m_statement && !prepare()) {
            sqlite3_result_error_nomem(context);
            return;
        }
        sqlite3_bind_double(m_statement, 1, value);
        sqlite3_bind_int(m_statement, 2, digits);
        if (sqlite3_step(m_statement) == SQLITE_ROW) {
            if (sqlite3_column_type(m_statement, 0) == SQLITE_FLOAT)
                sqlite3_result_double(context, sqlite3_column_double(m_statement, 0));
            sqlite3_reset(m_statement);
        } else {
            sqlite3_result_error_code(context, sqlite3_reset(m_statement));
        }
    }

private:
    bool prepare()
    {
        // Used only inside a statement of the connection it serves, so by one thread at a time.
        if (!m_connection &&
            sqlite3_open_v2(":memory:", &m_connection,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            sqlite3_close(m_connection);
            m_connection = nullptr;
            return false;
        }
        return sqlite3_prepare_v2(m_connection, "select round(?1,?2)", -1, &m_statement, nullptr) ==
               SQLITE_OK;
    }

    sqlite3 *m_connection = nullptr;
    sqlite3_stmt *m_statement = nullptr;
};

// The built-in's steps: NULL digits or value give NULL, the digits are taken as an integer
// between 0 and 30, the value as a double, however given; the result is always a double.
void Round(sqlite3_context *context, int arguments, sqlite3_value **values)
{
    int digits = 0;
    if (arguments == 2) {
        if (sqlite3_value_type(values[1]) == SQLITE_NULL)
            return;
        digits = std::clamp(sqlite3_value_int(values[1]), 0, 30);
    }
    if (sqlite3_value_type(values[0]) == SQLITE_NULL)
        return;
    const double value = sqlite3_value_double(values[0]);
    if (value < -WholeFrom || value > WholeFrom) {
        sqlite3_result_double(context, value);
        return;
    }
    if (digits == 0 && !std::isnan(value)) {
        sqlite3_result_double(context, RoundToWhole(value));
        return;
    }
    if (digits <= FastDigitsMax) {
        if (const std::optional<double> rounded = RoundToDigits(value, digits)) {
            sqlite3_result_double(context, *rounded);
            return;
        }
    }
    static_cast<BuiltinRound *>(sqlite3_user_data(context))->answer(context, value, digits);
}

void ForgetBuiltinRound(void *builtin)
{
    delete static_cast<BuiltinRound *>(builtin);
}

} // namespace

void UseFastSqliteRound(const QSqlDriver &driver)
{
    sqlite3 *connection = SqliteConnectionOf(driver);
    if (!connection)
        return;
    // The built-in's flags: the same plans, indexes on expressions and use in a schema.
    // A function that cannot be added has its BuiltinRound deleted by SQLite at once.
    for (const int arguments : {1, 2})
        sqlite3_create_function_v2(connection, "round", arguments,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                   new BuiltinRound, Round, nullptr, nullptr, ForgetBuiltinRound);
}
