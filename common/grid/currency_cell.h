#pragma once

#include "core/data/money.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QVector>

#include <functional>

class QPainter;

enum class CurrencyTextLayout { Top, Center, Bottom };

// Drawing settings of ledger-style money cells, one object per grid. Plain settings are open
// fields; the two box counts guard each other, because the decimal places must fit in the
// boxes and a cell holds at most 14.
class TEhCurrencyEdit {
public:
    TEhCurrencyEdit();

    QFont Font;
    QFont NegativeFont;
    // A font carries no colour here, so each font has its text colour beside it.
    QColor FontColor = QColor(0x00, 0x00, 0x00);
    QColor NegativeFontColor = QColor(0xFF, 0x00, 0x00);
    QColor Color;
    bool FixColWidth = true;
    QString CurrencySymbol = QStringLiteral("￥");
    bool CurrencySymbolAligned = false;
    QColor DecimalSeparatorColor = QColor(0xFF, 0x00, 0x00);
    QColor KilobitSeparatorColor = QColor(0x00, 0x80, 0x00);
    QColor GridLineColor = QColor(0xC0, 0xC0, 0xC0);
    int GridLineWidth = 1;
    QColor NegativeColor = QColor(0xFF, 0x00, 0x00);
    bool ShowNegativeColor = false;
    bool ShowNegativeFont = false;
    bool ShowNegativeSign = true;
    CurrencyTextLayout TextLayout = CurrencyTextLayout::Center;
    bool ZeroEmpty = true;

    // Raised before and after the value or a box count changes.
    std::function<void()> OnBeforeChange;
    std::function<void()> OnChange;

    int DecimalNumber() const { return m_decimalNumber; }
    // Accepted only when 0 <= value < DigitalNumber; false when refused.
    bool setDecimalNumber(int value);
    int DigitalNumber() const { return m_digitalNumber; }
    // Accepted only when DecimalNumber <= value < 15.
    bool setDigitalNumber(int value);
    // "0", then "." and one "0" per decimal place.
    QString ValueFormat() const;

    Money Value() const { return m_value; }
    // Kept rounded to cents, sign included, so the upper-case text of a refund says "负".
    void setValue(Money value);
    QString ChineseCurrencyStr() const { return m_chinese; }

private:
    void changing();
    void changed();

    int m_decimalNumber = 2;
    int m_digitalNumber = 14;
    Money m_value;
    QString m_chinese;
};

// The amount in upper-case money characters as cheques and vouchers write it: rounded to
// cents; place words 拾佰仟 within each group of four and 万/亿 between groups; a run of zeros
// inside the number reads as one 零 and trailing zeros are silent; "元" only when there are
// whole yuan (an amount below one yuan starts with its 角 or 分); "零" between 元 and 分 when
// the 角 place is empty; "整" only when there are neither 角 nor 分; "负" in front of a
// negative amount. 0 reads "零元整".
QString ChineseAmountText(Money amount);

// The value as fixed-point text with the given decimals (half away from zero).
QString FormatFixedMoney(Money value, int decimals);

// The widths a ledger cell is laid out with, measured in the cell's font.
struct CurrencyCellMetrics {
    int zeroWidth = 0;   // width of "0"
    int symbolWidth = 0; // width of the currency symbol
    int textHeight = 0;  // height of "0"
};

enum class CurrencyLineKind { Grid, Decimal, Kilobit };

// Where everything of one ledger cell goes; the painter only follows it.
struct CurrencyCellLayout {
    struct Line {
        int x = 0;
        CurrencyLineKind kind = CurrencyLineKind::Grid;
    };
    struct Glyph {
        int x = 0;
        int box = 0;
        QString text;
    };
    int boxCount = 0;
    int boxWidth = 0;
    int spare = 0; // extra pixels of box 0
    int textTop = 0;
    bool negativeFont = false;
    bool negativeBackground = false;
    QString text;          // the formatted value (asterisks when it does not fit)
    QVector<Line> lines;   // separators between boxes, left to right
    QVector<Glyph> glyphs; // the symbol and the digits; the "." is the decimal line
};

CurrencyCellLayout LayoutCurrencyCell(const QRect &rect, const TEhCurrencyEdit &settings,
                                      Money value, const CurrencyCellMetrics &metrics);

// Draws the value as a ledger cell. With FixColWidth the box count follows from the cell
// width and is kept in the settings, so a later cell without FixColWidth gets the same boxes.
void DrawCurrencyCell(QPainter *painter, const QRect &rect, TEhCurrencyEdit &settings, Money value);
