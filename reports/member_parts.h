#pragma once

#include "reports/report_frame.h"

#include "common/routines/session.h"

// The pieces member rows are written with: columns, total boxes, dates as the labels show them.

constexpr FieldType kReportQuantity = FieldType::quantity(4);
constexpr FieldType kReportMoney = FieldType::money();
constexpr FieldType kReportDate = FieldType{FieldType::Kind::Date, 0};

inline ReportColumn column(const char *field, const char *caption = "",
                           ReportFooter footer = ReportFooter::None, const char *mask = "",
                           std::optional<FieldType> type = std::nullopt)
{
    return {QString::fromUtf8(field), QString::fromUtf8(caption), footer, QString::fromUtf8(mask),
            type};
}

// A 0/1 column, shown as a check box.
inline ReportColumn flagColumn(const char *field, const char *caption = "")
{
    ReportColumn shown = column(field, caption);
    shown.flag = true;
    return shown;
}

inline ReportColumn hiddenColumn(const char *field, std::optional<FieldType> type = std::nullopt)
{
    ReportColumn shown = column(field, field, ReportFooter::None, "", type);
    shown.hidden = true;
    return shown;
}

// A column only an operator holding the right sees (ReportColumn::right).
inline ReportColumn rightColumn(int right, ReportColumn shown)
{
    shown.right = right;
    return shown;
}

inline ReportTotal total(const char *box, const char *caption, const char *column, const char *mask)
{
    return {QString::fromLatin1(box), QString::fromUtf8(caption), QString::fromUtf8(column),
            QString::fromUtf8(mask)};
}

// A4 landscape with half-inch margins: the page print of the wide trade reports.
inline ReportPage A4LandscapePage()
{
    ReportPage page;
    page.size = QStringLiteral("A4");
    page.landscape = true;
    page.margins = {12.7, 12.7, 12.7, 12.7};
    return page;
}

inline QString dayText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

inline QString orAll(const QString &text, const char *all)
{
    return text.isEmpty() ? QString::fromUtf8(all) : text;
}

inline QPair<QString, QVariant> variable(const char *name, const QVariant &value)
{
    return qMakePair(QString::fromUtf8(name), value);
}

// "【开始日期：…-结束日期：…】" of the filter's range.
inline QString rangeLabel(const ReportFilter &filter)
{
    return QStringLiteral("【开始日期：%1-结束日期：%2】")
        .arg(dayText(filter.from), dayText(filter.to));
}

// "【<choice>=<text>】" per selector, then the range.
inline QString selectorsLabel(const ReportFrame &frame)
{
    QString label;
    const ReportFilter &f = frame.filter;
    for (int i = 0; i < frame.member().selectors.size(); ++i)
        label += QStringLiteral("【%1=%2】")
                     .arg(frame.member().selectors[i].choices.value(f.choice(i)), f.text(i));
    return label + rangeLabel(f);
}

// The chosen item's caption of a selector.
inline QString choiceText(const ReportFrame &frame, int selector)
{
    return frame.member().selectors.value(selector).choices.value(frame.filter.choice(selector));
}

// "单据标题" (the company's name and the title) and "查询内容" (the query label).
inline QList<QPair<QString, QVariant>> titled(const ReportFrame &frame, const char *title)
{
    return {variable("单据标题", frame.session().CompanyName + QString::fromUtf8(title)),
            variable("查询内容", frame.queryLabel())};
}

// The sales windows' print variables: title, the selectors and the range, then `amounts`.
inline QList<QPair<QString, QVariant>>
salesVariables(const ReportFrame &frame, const char *title,
               const QList<QPair<QString, QVariant>> &amounts)
{
    const ReportFilter &f = frame.filter;
    QList<QPair<QString, QVariant>> vars = titled(frame, title);
    vars << variable("查询类型1", choiceText(frame, 0)) << variable("查询内容1", f.text(0))
         << variable("查询类型2", choiceText(frame, 1)) << variable("查询内容2", f.text(1))
         << variable("开始日期", dayText(f.from)) << variable("结束日期", dayText(f.to));
    return vars << amounts;
}
