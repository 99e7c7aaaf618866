#pragma once

#include "reports/report_frame.h"

// Pieces member rows are written with.

inline constexpr FieldType kMoney = FieldType::money();
inline constexpr FieldType kDay{FieldType::Kind::Date, 0};

inline ReportColumn column(const char *field, const char *caption = "",
                           ReportFooter footer = ReportFooter::None, const char *mask = "",
                           std::optional<FieldType> type = std::nullopt)
{
    return {QString::fromUtf8(field), QString::fromUtf8(caption), footer, QString::fromUtf8(mask),
            type};
}

inline ReportTotal total(const char *box, const char *caption, const char *column, const char *mask)
{
    return {QString::fromLatin1(box), QString::fromUtf8(caption), QString::fromUtf8(column),
            QString::fromUtf8(mask)};
}

// A date as the statements' labels and print variables write it.
inline QString dayText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}
