#pragma once

#include <QString>
#include <QVariant>

#include <compare>
#include <cstdint>
#include <optional>

// An amount of money as a whole number of 1/10000 units. Nothing here goes through double:
// values are parsed from and printed to decimal text exactly.
class Money {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(int64_t units) { return Money(units); }
    static constexpr Money fromInt(int64_t whole) { return Money(whole * Scale); }
    // Whether fromInt can hold `whole`.
    static constexpr bool holdsWhole(int64_t whole)
    {
        return whole <= INT64_MAX / Scale && whole >= INT64_MIN / Scale;
    }
    // Parses decimal text such as "12.345", "-0.5" or "1e2" is refused. More than four
    // decimals are rounded half away from zero.
    static std::optional<Money> parse(const QString &text);
    // Reads a database value (text, integer or high-precision numeric); null or empty reads
    // as zero; anything else that is no amount, or one out of range, throws DbError.
    static Money fromSql(const QVariant &value);
    // Any value that holds an exact amount (Money, integer, decimal, numeric text); nothing for
    // other values or amounts out of range.
    static std::optional<Money> fromValue(const QVariant &value);
    // A binary floating value (SQLite hands decimals back as REAL) rounded half away from zero
    // to six decimals and then to four, exactly as its six-decimal text would be read; nothing
    // for infinities, NaN or amounts out of range.
    static std::optional<Money> fromDouble(double value);

    constexpr int64_t units() const { return m_units; }
    constexpr bool isZero() const { return m_units == 0; }

    // Rounded half away from zero to the given number of decimals (0..4).
    Money rounded(int decimals = 2) const;
    // Plain decimal text with the given decimals, "." as separator, "-" for negatives.
    QString toString(int decimals = 2) const;
    // Full precision text for storing in the database.
    QString toSqlText() const { return toString(4); }

    // Arithmetic beyond Money's range (about ±922 trillion) throws DbError instead of
    // wrapping round: an amount must never change its sign by growing.
    constexpr Money operator-() const { return Money(checked(0, m_units, false)); }
    constexpr Money operator+(Money o) const { return Money(checked(m_units, o.m_units, true)); }
    constexpr Money operator-(Money o) const { return Money(checked(m_units, o.m_units, false)); }
    Money &operator+=(Money o) { return *this = *this + o; }
    Money &operator-=(Money o) { return *this = *this - o; }
    constexpr Money operator*(int64_t factor) const
    {
        int64_t product = 0;
        if (__builtin_mul_overflow(m_units, factor, &product))
            overflowed();
        return Money(product);
    }
    // Product of two fixed-point values (a price times a quantity), rounded to four decimals.
    Money times(Money factor) const;
    // Quotient of two fixed-point values (a cost per loose unit), rounded to four decimals; the
    // divisor must not be zero.
    Money dividedBy(Money divisor) const;

    constexpr auto operator<=>(const Money &) const = default;

private:
    static constexpr int64_t checked(int64_t a, int64_t b, bool add)
    {
        int64_t result = 0;
        if (add ? __builtin_add_overflow(a, b, &result) : __builtin_sub_overflow(a, b, &result))
            overflowed();
        return result;
    }
    [[noreturn]] static void overflowed();

    constexpr explicit Money(int64_t units)
        : m_units(units)
    {
    }
    int64_t m_units = 0;
};

Q_DECLARE_METATYPE(Money)
