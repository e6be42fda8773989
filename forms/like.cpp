#include "forms/like.h"

#include "automation/automation_error.h"
#include "automation/folded_scan.h"
#include "forms/like_program.h"
#include "forms/text_functions.h"

#include <QLocale>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace forms {

namespace {

const like::Program& validProgram(const like::Program& program)
{
    if (program.invalid)
        throw automation::AutomationError(automation::ErrorCode::InvalidPatternString);
    return program;
}

// The text of "*text*" in lower case when it holds only ASCII that stands
// for itself, so that the pattern asks only whether a value contains it.
QString containedText(QStringView pattern)
{
    if (pattern.size() < 3 || !pattern.startsWith(u'*') || !pattern.endsWith(u'*'))
        return {};
    const QStringView text = pattern.mid(1, pattern.size() - 2);
    for (const QChar c : text) {
        if (c.unicode() >= 0x80 || c == u'*' || c == u'?' || c == u'#' || c == u'[')
            return {};
    }
    return text.toString().toLower();
}

// Whether a value beyond ASCII can hold a match that the ASCII search does
// not see: only where a unit of `text` shares its case key with a code point
// beyond ASCII. Three do in Qt's tables, the dotless i, the long s and the
// Kelvin sign, whose keys are "I", "S" and "K"; a test holds the list to the tables.
bool keyReachedBeyondAscii(QStringView text)
{
    for (const QChar c : text) {
        const char32_t key = like::caseKey(c.unicode());
        if (key == U'I' || key == U'S' || key == U'K' || key >= 0x80)
            return true;
    }
    return false;
}

bool isAsciiTail(const char16_t* units, qsizetype size)
{
    char16_t all = 0;
    for (qsizetype i = 0; i < size; ++i)
        all |= units[i];
    return all < 0x80;
}

// Most values the contained-text search rejects come here, so this is eight
// units a step; the last step overlaps the one before it rather than reading
// past the end. Qt's own check costs more on values this short.
bool isAscii(QStringView value)
{
    const char16_t* units = value.utf16();
    const qsizetype size = value.size();
#if defined(__SSE2__)
    if (size >= 8) {
        __m128i all = _mm_setzero_si128();
        for (qsizetype i = 0;; i = std::min(i + 8, size - 8)) {
            all = _mm_or_si128(all, _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i)));
            if (i == size - 8)
                break;
        }
        const __m128i high = _mm_and_si128(all, _mm_set1_epi16(static_cast<short>(0xFF80)));
        return _mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF;
    }
#endif
    return isAsciiTail(units, size);
}

// Stars are no tokens, and an empty list takes none, so a star with no
// token beside it lets a match take any value, however long.
bool takesEveryText(const like::Program& program)
{
    return !program.invalid && program.tokens.empty() && !program.longestMatch();
}

// isAscii for Latin-1 bytes: sixteen a step, or two overlapping halves of
// eight for a text shorter than that.
bool isAscii(QLatin1StringView value)
{
    const char* bytes = value.data();
    const qsizetype size = value.size();
#if defined(__SSE2__)
    const auto load
        = [bytes](qsizetype at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at)); };
    const auto loadHalf
        = [bytes](qsizetype at) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + at)); };
    if (size >= 16) {
        __m128i all = _mm_setzero_si128();
        for (qsizetype i = 0;; i = std::min(i + 16, size - 16)) {
            all = _mm_or_si128(all, load(i));
            if (i == size - 16)
                break;
        }
        return _mm_movemask_epi8(all) == 0;
    }
    if (size >= 8)
        return _mm_movemask_epi8(_mm_or_si128(loadHalf(0), loadHalf(size - 8))) == 0;
#endif
    unsigned char all = 0;
    for (qsizetype i = 0; i < size; ++i)
        all |= static_cast<unsigned char>(bytes[i]);
    return all < 0x80;
}

} // namespace

LikePattern::LikePattern(QStringView pattern)
    : m_program(std::make_shared<const like::Program>(like::compile(pattern, QLocale())))
    , m_contained(containedText(pattern))
    , m_containedLatin1(m_contained.toLatin1())
    , m_short(automation::shortNeedle(m_contained))
    , m_asciiDecides(!m_contained.isEmpty() && !keyReachedBeyondAscii(m_contained))
    , m_matchesEveryText(takesEveryText(*m_program))
{
}

bool LikePattern::matches(QStringView value) const
{
    return matchValue(value);
}

// Inline in Like too, which the filter walk calls for every row.
[[gnu::always_inline]] inline bool LikePattern::matchValue(QStringView value) const
{
    // A few characters beyond ASCII share a letter's case key (the dotless i,
    // the long s, the Kelvin sign), so unless the text holds none of those
    // letters, only a value that holds none of those characters may be
    // judged by the ASCII search alone.
    if (!m_contained.isEmpty()) {
        const bool found = m_short.length != 0 ? automation::containsFoldedShort(value, m_short)
                                               : automation::containsFoldedAscii(value, m_contained);
        if (found)
            return true;
        if (m_asciiDecides || isAscii(value))
            return false;
    }
    return like::match(validProgram(*m_program), value);
}

std::size_t LikePattern::shortestMatch() const
{
    return m_program->shortestMatch();
}

std::optional<std::size_t> LikePattern::longestMatch() const
{
    return m_program->longestMatch();
}

bool LikePattern::matches(QStringView value, std::size_t& steps) const
{
    return like::match(validProgram(*m_program), value, steps);
}

automation::Variant Like(const automation::Variant& value, const LikePattern& pattern)
{
    switch (value.kind()) {
    case automation::VariantKind::Null: return automation::Variant::null();
    case automation::VariantKind::String:
        // A huge Latin-1 value would be widened only to be found a match.
        if (pattern.matchesEveryText())
            return automation::toBoolean(true);
        return automation::toBoolean(pattern.matchValue(value.stringRef()));
    default: return automation::toBoolean(pattern.matches(value.toString()));
    }
}

bool LikePattern::isAsciiText(QStringView value)
{
    return isAscii(value);
}

bool LikePattern::isAsciiText(QLatin1StringView value)
{
    return isAscii(value);
}

automation::Variant LikePattern::likeUpperCasedFirst(const automation::Variant& value) const
{
    // Stars alone match every value as it stands, so a long value is not
    // upper-cased only to be matched by them.
    return Like(m_matchesEveryText ? value : UCase(value), *this);
}

automation::Variant Like(const automation::Variant& value, const QString& pattern)
{
    return Like(value, LikePattern(pattern));
}

} // namespace forms
