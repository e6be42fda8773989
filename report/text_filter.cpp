#include "report/text_filter.h"

#include <algorithm>

namespace report {
namespace {

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Folds one UTF-16 unit. Outside ASCII the full table decides, since a few
// characters fold into ASCII (the Kelvin sign into k, the long s into s). A
// surrogate never folds into ASCII, so units may be taken one by one here.
char16_t fold(char16_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? char16_t(c | 0x20) : c;
    return QChar::toCaseFolded(c);
}

} // namespace

TextFilter::TextFilter(QStringView text)
    : m_text(text.toString())
{
    if (isAscii(text))
        m_folded = m_text.toLower();
}

bool TextFilter::matches(QStringView text) const
{
    if (m_text.isEmpty())
        return true;
    if (!m_folded.isEmpty())
        return matchesAscii(text);
    return text.contains(m_text, Qt::CaseInsensitive);
}

bool TextFilter::matchesAscii(QStringView text) const
{
    const char16_t* needle = QStringView(m_folded).utf16();
    const qsizetype length = m_folded.size();
    const char16_t* hay = text.utf16();
    for (qsizetype start = 0; start + length <= text.size(); ++start) {
        if (fold(hay[start]) != needle[0])
            continue;
        qsizetype i = 1;
        while (i < length && fold(hay[start + i]) == needle[i])
            ++i;
        if (i == length)
            return true;
    }
    return false;
}

} // namespace report
