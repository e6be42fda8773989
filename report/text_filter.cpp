#include "report/text_filter.h"

#include "automation/folded_scan.h"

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
    if (isAscii(text)) {
        m_folded = m_text.toLower();
        m_foldsFromBeyondAscii = m_folded.contains(u'k') || m_folded.contains(u's');
        m_foldedLatin1 = m_folded.toLatin1();
    }
}

bool TextFilter::matches(QLatin1StringView text) const
{
    if (m_text.isEmpty())
        return true;
    if (!m_folded.isEmpty())
        return automation::containsFoldedAscii(text, QLatin1StringView(m_foldedLatin1));
    return text.contains(m_text, Qt::CaseInsensitive);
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
    if (automation::containsFoldedAscii(text, m_folded))
        return true;
    // Only a text holding a Kelvin sign or a long s can match beyond what the
    // ASCII scan sees, and only when the filter text has a k or an s.
    if (!m_foldsFromBeyondAscii || (!text.contains(QChar(0x212A)) && !text.contains(QChar(0x017F))))
        return false;
    return matchesFolding(text);
}

bool TextFilter::matchesFolding(QStringView text) const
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
