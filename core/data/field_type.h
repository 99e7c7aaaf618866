#pragma once

// What a field holds, as far as showing, totalling and exporting it goes. Numbers come from
// the column's declared type: NUMERIC(19,4) is money (four decimals kept, two shown), any other
// NUMERIC(p,s) a quantity with s decimals, floating types a ratio, integers integers; the
// identity column of the table a dataset writes is an auto-increment key (never totalled).
struct FieldType {
    enum class Kind { Text, Integer, AutoIncrement, Money, Quantity, Ratio, Date, DateTime, Bytes };
    Kind kind = Kind::Text;
    int scale = 0; // decimals kept: 4 for money, the column's scale for a quantity

    static constexpr FieldType money() { return {Kind::Money, 4}; }
    static constexpr FieldType quantity(int scale) { return {Kind::Quantity, scale}; }

    bool isNumber() const
    {
        return kind == Kind::Integer || kind == Kind::AutoIncrement || kind == Kind::Money ||
               kind == Kind::Quantity || kind == Kind::Ratio;
    }
    // Held exactly as a fixed-point value (Money's 1/10000 units).
    bool isDecimal() const { return kind == Kind::Money || kind == Kind::Quantity; }
    bool operator==(const FieldType &) const = default;
};
