#include "common/grid/column_validator.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace {

QValidator::State ValidateNumber(const QString &input, const ColumnRule &rule)
{
    static const QRegularExpression shape(QStringLiteral("^[-+]?(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch match = shape.match(input);
    if (!match.hasMatch())
        return QValidator::Invalid;
    QString whole = match.captured(1);
    whole.remove(QRegularExpression(QStringLiteral("^0+(?=\\d)")));
    const QString decimals = match.captured(2);
    const bool point = input.contains(u'.');
    if (point && rule.scale == 0)
        return QValidator::Invalid;
    if (decimals.size() > rule.scale || whole.size() > rule.wholeDigits())
        return QValidator::Invalid;
    if (input.isEmpty())
        return QValidator::Acceptable; // blank: no value
    if (whole.isEmpty() && decimals.isEmpty())
        return QValidator::Intermediate; // "-", "."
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
            position = std::min<int>(position - (input.size() - clean.size()), kept.size());
            position = std::max(position, 0);
            input = kept;
        }
        return Acceptable;
    }
    case ColumnRule::Kind::Integer:
    case ColumnRule::Kind::Decimal:
        return ValidateNumber(input, m_rule);
    }
    return Acceptable;
}

void LimitToColumn(QLineEdit *edit, const ColumnRule &rule)
{
    const QValidator *current = edit->validator();
    const auto *own = dynamic_cast<const ColumnValidator *>(current);
    const bool ours = own != nullptr;
    if ((current && !ours) || (ours && own->rule() == rule))
        return;
    if (rule.kind == ColumnRule::Kind::Any) {
        if (ours)
            edit->setValidator(nullptr);
        return;
    }
    edit->setValidator(new ColumnValidator(rule, edit));
    if (ours)
        delete current;
}
