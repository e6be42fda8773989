#include "tests/support/reference_like.h"

#include <QChar>

#include <utility>

namespace testsupport {

namespace {

bool sameLetter(char32_t a, char32_t b)
{
    return QChar::toUpper(a) == QChar::toUpper(b);
}

// A surrogate pair is one code point; a lone surrogate stays itself rather
// than becoming U+FFFD as QString::toUcs4 would make it.
std::u32string toUcs4(const QString& text)
{
    std::u32string codePoints;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            codePoints += QChar::surrogateToUcs4(unit, text[++i].unicode());
        else
            codePoints += unit;
    }
    return codePoints;
}

} // namespace

ReferenceLike::ReferenceLike(std::u32string pattern)
    : m_pattern(std::move(pattern))
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

std::optional<bool> ReferenceLike::match(std::u32string value)
{
    if (!isValid())
        return std::nullopt;
    m_value = std::move(value);
    return matchFrom(0, 0);
}

std::optional<bool> ReferenceLike::match(const QString& pattern, const QString& value)
{
    return ReferenceLike(toUcs4(pattern)).match(toUcs4(value));
}

ReferenceLike::List ReferenceLike::listAt(std::size_t open) const
{
    const std::size_t close = m_pattern.find(U']', open + 1);
    if (close == std::u32string::npos)
        return {};
    return { m_pattern.substr(open + 1, close - open - 1), close + 1 };
}

bool ReferenceLike::sortsAfter(char32_t a, char32_t b) const
{
    return m_collator.compare(QString::fromUcs4(&a, 1), QString::fromUcs4(&b, 1)) > 0;
}

bool ReferenceLike::isValid() const
{
    for (std::size_t i = 0; i < m_pattern.size(); ++i) {
        if (m_pattern[i] != U'[')
            continue;
        const List list = listAt(i);
        if (list.next == std::u32string::npos)
            return false;
        const std::u32string& b = list.body;
        for (std::size_t k = b.starts_with(U'!') ? 1 : 0; k + 2 < b.size(); ++k) {
            if (b[k + 1] == U'-' && sortsAfter(b[k], b[k + 2]))
                return false;
            if (b[k + 1] == U'-')
                k += 2;
        }
        i = list.next - 1;
    }
    return true;
}

bool ReferenceLike::inList(const std::u32string& body, char32_t c) const
{
    for (std::size_t k = 0; k < body.size(); ++k) {
        if (k + 2 < body.size() && body[k + 1] == U'-') {
            if (!sortsAfter(body[k], c) && !sortsAfter(c, body[k + 2]))
                return true;
            k += 2;
        } else if (sameLetter(body[k], c)) {
            return true;
        }
    }
    return false;
}

bool ReferenceLike::matchList(std::size_t p, std::size_t v) const
{
    const List list = listAt(p);
    if (list.body.empty())
        return matchFrom(list.next, v);
    if (v == m_value.size())
        return false;
    const char32_t x = m_value[v];
    bool ok = false;
    if (list.body == U"!")
        ok = x == U'!';
    else if (list.body.starts_with(U'!'))
        ok = !inList(list.body.substr(1), x);
    else
        ok = inList(list.body, x);
    return ok && matchFrom(list.next, v + 1);
}

bool ReferenceLike::matchFrom(std::size_t p, std::size_t v) const
{
    if (p == m_pattern.size())
        return v == m_value.size();
    const char32_t c = m_pattern[p];
    if (c == U'*') {
        for (std::size_t k = v; k <= m_value.size(); ++k) {
            if (matchFrom(p + 1, k))
                return true;
        }
        return false;
    }
    if (c == U'[')
        return matchList(p, v);
    if (v == m_value.size())
        return false;
    const char32_t x = m_value[v];
    const bool ok = c == U'?' || (c == U'#' ? x >= U'0' && x <= U'9' : sameLetter(c, x));
    return ok && matchFrom(p + 1, v + 1);
}

} // namespace testsupport
