#include "automation/automation_error.h"

namespace automation {

QString describe(ErrorCode code)
{
    switch (code) {
    case ErrorCode::Overflow: return QStringLiteral("Overflow");
    case ErrorCode::SubscriptOutOfRange: return QStringLiteral("Subscript out of range");
    case ErrorCode::TypeMismatch: return QStringLiteral("Type mismatch");
    case ErrorCode::InvalidPatternString: return QStringLiteral("Invalid pattern string");
    case ErrorCode::InvalidUseOfNull: return QStringLiteral("Invalid use of Null");
    case ErrorCode::InvalidPropertyValue: return QStringLiteral("Invalid property value");
    case ErrorCode::ObjectRequired: return QStringLiteral("Object required");
    case ErrorCode::NotSupported: return QStringLiteral("Object doesn't support this property or method");
    case ErrorCode::WrongArguments:
        return QStringLiteral("Wrong number of arguments or invalid property assignment");
    case ErrorCode::NoInterface: return QStringLiteral("No such interface supported");
    }
    return QStringLiteral("Application-defined or object-defined error");
}

AutomationError::AutomationError(ErrorCode code, QString source)
    : AutomationError(static_cast<std::int32_t>(code), describe(code), std::move(source))
{
}

AutomationError::AutomationError(std::int32_t number, QString description, QString source)
    : m_number(number)
    , m_description(std::move(description))
    , m_source(std::move(source))
    , m_what(message().toUtf8())
{
}

QString AutomationError::message() const
{
    return QStringLiteral("Run-time error '%1': %2").arg(m_number).arg(m_description);
}

} // namespace automation
