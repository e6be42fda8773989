#include "report/number_key.h"

#include <array>
#include <charconv>

namespace report {
namespace {

// Longer numbers than this are identifiers, which the text order already
// puts in numeric order by their digit runs.
constexpr qsizetype kLongest = 40;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isUpper(QChar c)
{
    return c >= u'A' && c <= u'Z';
}

bool isCurrencySign(QChar c)
{
    return c == u'$' || c == u'€' || c == u'£' || c == u'¥';
}

QStringView trimmed(QStringView text)
{
    const auto isSpace = [](QChar c) { return c == u' ' || c == u'\u00a0'; };
    while (!text.isEmpty() && isSpace(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isSpace(text.back()))
        text.chop(1);
    return text;
}

bool isCode(QStringView text)
{
    return text.size() == 3 && isUpper(text[0]) && isUpper(text[1]) && isUpper(text[2]);
}

qsizetype prefixLength(QStringView text)
{
    if (!text.isEmpty() && isCurrencySign(text[0]))
        return 1;
    return text.size() > 3 && isCode(text.first(3)) && !text[3].isLetter() ? 3 : 0;
}

qsizetype suffixLength(QStringView text)
{
    const qsizetype n = text.size();
    if (n > 0 && (isCurrencySign(text[n - 1]) || text[n - 1] == u'%'))
        return 1;
    return n > 3 && isCode(text.last(3)) && !text[n - 4].isLetter() ? 3 : 0;
}

// A number taken apart: its sign, its currency or '%', and the digits between.
struct NumberParts {
    bool negative = false;
    bool signedOrBracketed = false;
    QStringView prefix;
    QStringView body;
    QStringView suffix;

    void takeSign(QStringView& text)
    {
        if (signedOrBracketed || text.isEmpty())
            return;
        const QChar c = text.front();
        if (c != u'-' && c != u'+' && c != u'\u2212')
            return;
        negative = c != u'+';
        signedOrBracketed = true;
        text = trimmed(text.sliced(1));
    }
    void takeParentheses(QStringView& text)
    {
        if (signedOrBracketed || text.size() < 2 || text.front() != u'(' || text.back() != u')')
            return;
        negative = true;
        signedOrBracketed = true;
        text = trimmed(text.sliced(1, text.size() - 2));
    }
};

// The sign and brackets may stand outside the currency ("-$5", "($5)") or
// inside it ("$-5", "$(5)").
std::optional<NumberParts> split(QStringView text)
{
    text = trimmed(text);
    if (text.isEmpty() || text.size() > kLongest)
        return std::nullopt;
    NumberParts parts;
    parts.takeParentheses(text);
    parts.takeSign(text);
    if (const qsizetype n = prefixLength(text)) {
        parts.prefix = text.first(n);
        text = trimmed(text.sliced(n));
        parts.takeParentheses(text);
        parts.takeSign(text);
    } else if (const qsizetype m = suffixLength(text)) {
        parts.suffix = text.last(m);
        text = trimmed(text.chopped(m));
    }
    parts.body = text;
    return parts;
}

// Copies the digits of `body` into `ascii` as from_chars reads them, moving `n`.
class AsciiNumber {
public:
    std::optional<double> read(QStringView body, bool negative, DecimalMark mark)
    {
        const QChar point = mark == DecimalMark::Point ? u'.' : u',';
        const QChar group = mark == DecimalMark::Point ? u',' : u'.';
        if (negative)
            put('-');
        qsizetype i = 0;
        if (!readWhole(body, i, group))
            return std::nullopt;
        if (i < body.size() && body[i] == point) {
            put('.');
            for (++i; i < body.size() && isDigit(body[i]); ++i)
                putDigit(body[i]);
        }
        if (!m_anyDigit || !readExponent(body, i) || i != body.size())
            return std::nullopt;
        double value = 0;
        const auto [end, error] = std::from_chars(m_ascii.data(), m_ascii.data() + m_length, value);
        if (error != std::errc() || end != m_ascii.data() + m_length)
            return std::nullopt;
        return value;
    }

private:
    void put(char c) { m_ascii[m_length++] = c; }
    void putDigit(QChar c)
    {
        put(static_cast<char>(c.unicode()));
        m_anyDigit = true;
    }
    // The whole part: plain digits, or groups of three after a first of one to three.
    bool readWhole(QStringView body, qsizetype& i, QChar group)
    {
        int inGroup = 0;
        bool grouped = false;
        for (; i < body.size(); ++i) {
            if (isDigit(body[i])) {
                putDigit(body[i]);
                ++inGroup;
            } else if (body[i] == group) {
                if (inGroup == 0 || (grouped ? inGroup != 3 : inGroup > 3))
                    return false;
                grouped = true;
                inGroup = 0;
            } else {
                break;
            }
        }
        return !grouped || inGroup == 3;
    }
    bool readExponent(QStringView body, qsizetype& i)
    {
        if (i == body.size() || (body[i] != u'e' && body[i] != u'E'))
            return true;
        put('e');
        if (++i < body.size() && (body[i] == u'+' || body[i] == u'-'))
            put(static_cast<char>(body[i++].unicode()));
        const qsizetype first = i;
        for (; i < body.size() && isDigit(body[i]); ++i)
            put(static_cast<char>(body[i].unicode()));
        return i > first;
    }

    std::array<char, kLongest + 2> m_ascii {};
    std::size_t m_length = 0;
    bool m_anyDigit = false;
};

} // namespace

NumberShape numberShape(QStringView text)
{
    const std::optional<NumberParts> parts = split(text);
    if (!parts)
        return {};
    NumberShape shape { 0, parts->prefix, parts->suffix };
    for (const DecimalMark mark : { DecimalMark::Point, DecimalMark::Comma }) {
        if (AsciiNumber().read(parts->body, parts->negative, mark))
            shape.marks |= static_cast<unsigned>(mark);
    }
    return shape;
}

std::optional<double> numberKey(QStringView text, DecimalMark mark)
{
    const std::optional<NumberParts> parts = split(text);
    if (!parts)
        return std::nullopt;
    return AsciiNumber().read(parts->body, parts->negative, mark);
}

} // namespace report
