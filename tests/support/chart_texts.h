#pragma once

#include <QChart>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QRegularExpression>
#include <QStringList>

// The figures a chart shows as the operator reads them: the visible texts of its scene that
// are numbers (axis labels, bar labels), laid out as on screen.
inline QStringList ChartFigureTexts(const QChart &chart)
{
    static const QRegularExpression number(QStringLiteral("^-?[0-9][0-9,.]*$"));
    QStringList figures;
    for (const QGraphicsItem *item : chart.scene()->items()) {
        if (!item->isVisible())
            continue;
        QString text;
        if (const auto *rich = dynamic_cast<const QGraphicsTextItem *>(item))
            text = rich->toPlainText();
        else if (const auto *plain = dynamic_cast<const QGraphicsSimpleTextItem *>(item))
            text = plain->text();
        if (number.match(text).hasMatch())
            figures << text;
    }
    return figures;
}

// Whether a figure shows money as every money figure does: two decimals ("398.30").
inline bool HasTwoDecimals(const QString &figure)
{
    static const QRegularExpression money(QStringLiteral("^-?[0-9,]+\\.[0-9]{2}$"));
    return money.match(figure).hasMatch();
}
