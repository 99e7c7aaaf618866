/*
 * Reads a filter text into a list of conditions and tests field values against them. FilterParser
 * walks the text once with a single position that its methods move forward, and anything it cannot
 * read ends in fail(). Conditions, SameFieldValue() and FieldValueKey() share one rule: amounts
 * when both sides are numbers, otherwise texts.
 */
#include "core/data/dataset_filter.h"

#include "core/data/db_error.h"
#include "core/data/program_fault.h"

namespace {

using Op = FilterCondition::Op;

// Returns a negative, zero or positive result, as QString::compare() does. With a number given,
// "10" against 9 is greater; as texts "10" would come before "9". A value that is no number falls
// back to comparing texts, case included.
int compareValues(const QVariant &value, const QString &text, std::optional<Money> number)
{
    if (number) {
        if (const auto own = Money::fromValue(value))
            return *own < *number ? -1 : (*own > *number ? 1 : 0);
    }
    return value.toString().compare(text);
}

bool holds(Op op, int comparison)
{
    switch (op) {
    case Op::Equal:
        return comparison == 0;
    case Op::NotEqual:
        return comparison != 0;
    case Op::Less:
        return comparison < 0;
    case Op::LessEqual:
        return comparison <= 0;
    case Op::Greater:
        return comparison > 0;
    case Op::GreaterEqual:
        return comparison >= 0;
    }
    return false;
}

class FilterParser {
public:
    explicit FilterParser(const QString &text)
        : m_text(text)
    {
    }

    // An empty or blank text gives no conditions. A trailing "and" is refused, since a further
    // condition must follow it.
    std::vector<FilterCondition> parse()
    {
        std::vector<FilterCondition> conditions;
        skipSpaces();
        while (m_pos < m_text.size()) {
            if (!conditions.empty())
                expectAnd();
            conditions.push_back(condition());
            skipSpaces();
        }
        return conditions;
    }

private:
    [[noreturn]] void fail() const
    {
        throw ProgramFault(QStringLiteral("The filter \"%1\" cannot be read.").arg(m_text));
    }

    bool atEnd() const { return m_pos >= m_text.size(); }

    void skipSpaces()
    {
        while (!atEnd() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    void expectAnd()
    {
        // The space after the word is required, so a name such as "android" is not taken for a
        // joining "and".
        if (QStringView(m_text).mid(m_pos, 3).compare(u"and", Qt::CaseInsensitive) != 0 ||
            m_pos + 3 >= m_text.size() || !m_text[m_pos + 3].isSpace())
            fail();
        m_pos += 3;
        skipSpaces();
    }

    FilterCondition condition()
    {
        FilterCondition c;
        const int start = m_pos;
        // The name ends at a space, an operator character or a quote, so "shopid=2" needs no
        // spaces around the sign.
        while (!atEnd() && !m_text[m_pos].isSpace() &&
               !QStringView(u"=<>'").contains(m_text[m_pos]))
            ++m_pos;
        c.field = m_text.mid(start, m_pos - start);
        skipSpaces();
        c.op = readOperator();
        if (c.field.isEmpty())
            fail();
        skipSpaces();
        if (!atEnd() && m_text[m_pos] == u'\'') {
            c.text = quoted();
        } else {
            const int from = m_pos;
            while (!atEnd() && !m_text[m_pos].isSpace())
                ++m_pos;
            c.text = m_text.mid(from, m_pos - from);
            // An unquoted literal must be a number. A quoted one leaves number unset and compares
            // as text: a field holding the text "2.0" passes =2 but not ='2'.
            c.number = Money::parse(c.text);
            if (!c.number)
                fail();
        }
        return c;
    }

    Op readOperator()
    {
        // The two-character operators come first: if "<" were tried before "<=", "<=5" would leave
        // "=5" to be read as the literal.
        static const std::pair<QStringView, Op> tokens[] = {
            {u"<>", Op::NotEqual}, {u"<=", Op::LessEqual}, {u">=", Op::GreaterEqual},
            {u"=", Op::Equal},     {u"<", Op::Less},       {u">", Op::Greater},
        };
        for (const auto &[token, kind] : tokens) {
            if (QStringView(m_text).mid(m_pos).startsWith(token)) {
                m_pos += token.size();
                return kind;
            }
        }
        fail();
    }

    QString quoted()
    {
        QString value;
        // Starts on the opening quote and steps over it. A doubled quote stands for one, so
        // 'it''s' gives it's; a single one ends the text, with the position left just behind it.
        // Running out of text first is a failure.
        for (++m_pos; !atEnd(); ++m_pos) {
            if (m_text[m_pos] != u'\'') {
                value += m_text[m_pos];
            } else if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == u'\'') {
                value += u'\'';
                ++m_pos;
            } else {
                ++m_pos;
                return value;
            }
        }
        fail();
    }

    // Only a reference: the text must outlive the parser.
    const QString &m_text;
    int m_pos = 0;
};

} // namespace

bool FilterCondition::holdsFor(const QVariant &value) const
{
    return holds(op, compareValues(value, text, number));
}

std::vector<FilterCondition> ParseFilter(const QString &expression)
{
    return FilterParser(expression).parse();
}

bool SameFieldValue(const QVariant &a, const QVariant &b)
{
    return compareValues(a, b.toString(), Money::fromValue(b)) == 0;
}

QString FieldValueKey(const QVariant &value)
{
    // Numbers compare by their exact amount ("2", 2 and "2.0" are one key); the marker keeps
    // them apart from texts that merely look alike.
    if (const std::optional<Money> number = Money::fromValue(value))
        return u'\x01' + QString::number(number->units());
    return value.toString();
}
