#include "forms/like.h"

#include "automation/automation_error.h"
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

} // namespace

LikePattern::LikePattern(QStringView pattern)
    : m_program(std::make_shared<const like::Program>(like::compile(pattern, QLocale())))
{
}

bool LikePattern::matches(QStringView value) const
{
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
