#pragma once

#include "core/data/money.h"

#include <QString>
#include <QVariant>

// What a column can hold, from its declared type, so that both engines store the same: texts
// of at most VARCHAR(n) characters; decimals of NUMERIC(p,s) with s decimals and at most
// min(p, 15) digits in all (SQLite keeps a decimal as an 8-byte float, exact to 15 digits;
// PostgreSQL refuses more than p); INTEGER within 32 bits, BIGINT within 64. Money is
// NUMERIC(19,4): up to 99,999,999,999.9999. Every value a dataset writes goes through
// `stored`; entry controls limit what can be typed with the same rule.
struct ColumnRule {
    enum class Kind { Any, Text, Integer, Decimal };
    Kind kind = Kind::Any;
    int length = 0; // Text: most characters, 0 without a limit
    int digits = 0; // Decimal: digits in all; Integer: 10 or 19
    int scale = 0;  // Decimal: decimals kept

    static ColumnRule text(int length) { return {Kind::Text, std::max(length, 0), 0, 0}; }
    static ColumnRule decimal(int precision, int scale);
    static ColumnRule money() { return decimal(19, 4); }
    static ColumnRule integer(bool big) { return {Kind::Integer, 0, big ? 19 : 10, 0}; }

    bool operator==(const ColumnRule &) const = default;
    bool isNumber() const { return kind == Kind::Integer || kind == Kind::Decimal; }
    // Digits before the decimal point a decimal may have.
    int wholeDigits() const { return digits - scale; }
    // Whether the amount lies within the column's range (its decimals are not looked at).
    bool holds(Money value) const;
    // "-99999999999.9999～99999999999.9999", for messages.
    QString rangeText() const;

    // The same rule with at most this many decimals (a box that takes fewer than its column).
    ColumnRule withAtMostDecimals(int decimals) const;

    // The value as the column stores it: a text without NUL and lone surrogates, a number
    // rounded half away from zero to the column's scale, empty text in a number column as
    // null. Values of other types pass as they are. Throws DbError with `refusal` when the
    // column cannot hold the value.
    QVariant stored(const QVariant &value, const QString &field) const;
    // Why the column cannot hold the value, naming the field; nothing when it can.
    std::optional<QString> refusal(const QVariant &value, const QString &field) const;

private:
    QVariant keep(const QVariant &value, const QString &field, QString *refused) const;
};

// The rule of a column declaration such as "NUMERIC(18,2)", "VARCHAR(20)" or "INTEGER";
// an undeclared NUMERIC is money, anything else `Any`.
ColumnRule ColumnRuleOfDeclaration(const QString &declaration);

// The text without NUL characters and lone surrogates, which no engine stores as typed.
QString WithoutUnstorableCharacters(const QString &text);

// Characters (code points) of the text, as VARCHAR(n) counts them.
int CharacterCount(const QString &text);

// The longest start of the text of at most `characters` code points.
QString CutToCharacters(const QString &text, int characters);

// The line amount quantity × price when it lies within money's column range; otherwise
// nothing (also when the product leaves Money itself).
std::optional<Money> LineAmount(Money quantity, Money price);

// What the operator is told of an amount beyond money's column range.
QString AmountOutOfRangeText();
