/*
 * Checks typed and pasted text against a column's rule and rewrites it where that makes it fit.
 * The box calls validate(), which cleans a text in place, or reduces a number to a plain copy and
 * hands that to the shape and range checks. A refusal makes the box emit inputRejected, which
 * LimitToColumn() ties to a tooltip naming the limits.
 */
#include "common/grid/column_validator.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QToolTip>

namespace {

// The number a typed or pasted text writes, without what does not change it: spaces of any
// width (" 1 5 "), full-width digits, signs and points, and the commas of a number grouped by
// thousands ("1,234.50"). The cursor keeps its place among the characters kept.
QString PlainNumberText(const QString &input, int &position)
{
    static const QRegularExpression grouped(
        QStringLiteral("^[-+]?\\d{1,3}(?:,\\d{3})+(?:\\.\\d*)?$"));
    QString plain;
    int cursor = -1;
    for (int i = 0; i < input.size(); ++i) {
        // The cursor becomes the length kept so far, so spaces dropped before it no longer count.
        if (i == position)
            cursor = plain.size();
        if (!input.at(i).isSpace())
            plain += QString(input.at(i)).normalized(QString::NormalizationForm_KC);
    }
    if (cursor < 0)
        cursor = plain.size();
    // Tested only after normalizing, because \d matches ASCII digits alone here. "1,234.50" with
    // the cursor at 5 becomes "1234.50" with it at 4; "1,23" is not grouped, keeps its comma and
    // is refused by the shape check.
    if (grouped.match(plain).hasMatch()) {
        cursor -= plain.left(cursor).count(u',');
        plain.remove(u',');
    }
    position = cursor;
    return plain;
}

// What a number box tells when it refuses what was typed or pasted.
QString NumberRefusalText(const ColumnRule &rule)
{
    if (rule.kind == ColumnRule::Kind::Integer)
        return QStringLiteral("此处只能输入整数。");
    if (rule.scale == 0)
        return QStringLiteral("此处只能输入整数，最多%1位。").arg(rule.wholeDigits());
    return QStringLiteral("此处只能输入数字，整数最多%1位，小数最多%2位。")
        .arg(rule.wholeDigits())
        .arg(rule.scale);
}

QValidator::State ValidateNumber(const QString &input, const ColumnRule &rule)
{
    static const QRegularExpression shape(QStringLiteral("^[-+]?(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch match = shape.match(input);
    if (!match.hasMatch())
        return QValidator::Invalid;
    QString whole = match.captured(1);
    // Leading zeros do not use up whole digits, but the lookahead leaves the last one: "007"
    // counts as "7", "000" as "0".
    whole.remove(QRegularExpression(QStringLiteral("^0+(?=\\d)")));
    const QString decimals = match.captured(2);
    const bool point = input.contains(u'.');
    if (point && rule.scale == 0)
        return QValidator::Invalid;
    if (decimals.size() > rule.scale || whole.size() > rule.wholeDigits())
        return QValidator::Invalid;
    if (input.isEmpty())
        return QValidator::Acceptable; // blank: no value
    // Intermediate lets typing go on, while ControlBinder::commit() writes nothing yet.
    if (whole.isEmpty() && decimals.isEmpty())
        return QValidator::Intermediate; // "-", "."
    // Counting digits cannot keep this range: 2147483647 passes and 2147483648, just as long, is
    // refused. Rules of 19 or more digits skip the test.
    if (rule.kind == ColumnRule::Kind::Integer && rule.digits < 19) {
        const qlonglong value = input.toLongLong();
        if (value > INT32_MAX || value < INT32_MIN)
            return QValidator::Invalid;
    }
    return QValidator::Acceptable;
}

} // namespace

ColumnValidator::ColumnValidator(const ColumnRule &rule, QObject *parent)
    : QValidator(parent)
    , m_rule(rule)
{
}

QValidator::State ColumnValidator::validate(QString &input, int &position) const
{
    switch (m_rule.kind) {
    case ColumnRule::Kind::Any:
        return Acceptable;
    case ColumnRule::Kind::Text: {
        const QString clean = WithoutUnstorableCharacters(input);
        const QString kept = m_rule.length > 0 ? CutToCharacters(clean, m_rule.length) : clean;
        if (kept != input) {
            // With 12 characters, 2 of them removed, a limit of 8 and the cursor at 12, it goes to
            // 10 and then to 8.
            position = std::min<int>(position - (input.size() - clean.size()), kept.size());
            position = std::max(position, 0);
            input = kept;
        }
        return Acceptable;
    }
    case ColumnRule::Kind::Integer:
    case ColumnRule::Kind::Decimal: {
        int plainPosition = position;
        const QString plain = PlainNumberText(input, plainPosition);
        const State state = ValidateNumber(plain, m_rule);
        // Refused input leaves the text and cursor as they came.
        if (state != Invalid && plain != input) {
            input = plain;
            position = plainPosition;
        }
        return state;
    }
    }
    return Acceptable;
}

void LimitToColumn(QLineEdit *edit, const ColumnRule &rule)
{
    const QValidator *current = edit->validator();
    const auto *own = dynamic_cast<const ColumnValidator *>(current);
    const bool ours = own != nullptr;
    // ControlBinder::mapFields() calls this again on every model reset; an equal rule must not add
    // a second validator.
    if ((current && !ours) || (ours && own->rule() == rule))
        return;
    if (rule.kind == ColumnRule::Kind::Any) {
        if (ours)
            edit->setValidator(nullptr);
        return;
    }
    auto *validator = new ColumnValidator(rule, edit);
    edit->setValidator(validator);
    // The tooltip connection has the validator as its context, so deleting the old one also ends
    // its outdated message.
    if (ours)
        delete current;
    // A key or a paste the box refuses is told, not dropped without a word.
    if (rule.isNumber())
        QObject::connect(edit, &QLineEdit::inputRejected, validator, [edit, rule] {
            QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())),
                               NumberRefusalText(rule), edit);
        });
}
