#include "forms/like.h"

#include "automation/automation_error.h"
#include "automation/folded_scan.h"
#include "forms/like_program.h"

#include <QLocale>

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

bool isAscii(QStringView value)
{
    char16_t units = 0;
    for (const QChar c : value)
        units |= c.unicode();
    return units < 0x80;
}

} // namespace

LikePattern::LikePattern(QStringView pattern)
    : m_program(std::make_shared<const like::Program>(like::compile(pattern, QLocale())))
    , m_contained(containedText(pattern))
{
}

bool LikePattern::matches(QStringView value) const
{
    // A few characters beyond ASCII share a letter's case key (the dotless i,
    // the long s, the Kelvin sign), so only a value that holds none of them
    // may be judged by the ASCII search alone.
    if (!m_contained.isEmpty()) {
        if (automation::containsFoldedAscii(value, m_contained))
            return true;
        if (isAscii(value))
            return false;
    }
    return like::match(validProgram(*m_program), value);
}

bool LikePattern::matches(QStringView value, std::size_t& steps) const
{
    return like::match(validProgram(*m_program), value, steps);
}

automation::Variant Like(const automation::Variant& value, const LikePattern& pattern)
{
    switch (value.kind()) {
    case automation::VariantKind::Null: return automation::Variant::null();
    case automation::VariantKind::String: return automation::toBoolean(pattern.matches(value.stringRef()));
    default: return automation::toBoolean(pattern.matches(value.toString()));
    }
}

automation::Variant Like(const automation::Variant& value, const QString& pattern)
{
    return Like(value, LikePattern(pattern));
}

} // namespace forms
