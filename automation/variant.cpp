#include "automation/variant.h"

#include "automation/automation_error.h"
#include "automation/dispatch.h"

#include <cmath>
#include <limits>

namespace automation {
namespace {

[[noreturn]] void raise(ErrorCode code)
{
    throw AutomationError(code, QStringLiteral("Variant"));
}

template <typename Int> Int roundToInt(double value)
{
    // The platform rounds half to even when it narrows to an integer.
    const double rounded = std::nearbyint(value);
    if (!(rounded >= std::numeric_limits<Int>::min() && rounded <= std::numeric_limits<Int>::max()))
        raise(ErrorCode::Overflow);
    return static_cast<Int>(rounded);
}

double parseNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        raise(ErrorCode::TypeMismatch);
    return value;
}

} // namespace

QString kindName(VariantKind kind)
{
    switch (kind) {
    case VariantKind::Empty: return QStringLiteral("Empty");
    case VariantKind::Null: return QStringLiteral("Null");
    case VariantKind::Int16: return QStringLiteral("Int16");
    case VariantKind::Int32: return QStringLiteral("Int32");
    case VariantKind::Single: return QStringLiteral("Single");
    case VariantKind::String: return QStringLiteral("String");
    case VariantKind::Boolean: return QStringLiteral("Boolean");
    case VariantKind::Object: return QStringLiteral("Object");
    }
    return {};
}

double Variant::toNumber() const
{
    switch (kind()) {
    case VariantKind::Empty: return 0;
    case VariantKind::Null: raise(ErrorCode::InvalidUseOfNull);
    case VariantKind::Int16: return std::get<std::int16_t>(m_value);
    case VariantKind::Int32: return std::get<std::int32_t>(m_value);
    case VariantKind::Single: return std::get<float>(m_value);
    case VariantKind::Boolean: return static_cast<std::int16_t>(std::get<Boolean>(m_value));
    case VariantKind::String: return parseNumber(toString());
    case VariantKind::Object: break;
    }
    raise(ErrorCode::TypeMismatch);
}

std::int32_t Variant::convertToInt32() const
{
    return roundToInt<std::int32_t>(toNumber());
}

std::int16_t Variant::toInt16() const
{
    if (auto* value = std::get_if<std::int16_t>(&m_value))
        return *value;
    return roundToInt<std::int16_t>(toNumber());
}

QString Variant::toString() const
{
    switch (kind()) {
    case VariantKind::Empty: return QString();
    case VariantKind::Null: raise(ErrorCode::InvalidUseOfNull);
    case VariantKind::Int16: return QString::number(std::get<std::int16_t>(m_value));
    case VariantKind::Int32: return QString::number(std::get<std::int32_t>(m_value));
    case VariantKind::Single: return QString::number(std::get<float>(m_value), 'g', 7);
    case VariantKind::Boolean:
        return isTrue(std::get<Boolean>(m_value)) ? QStringLiteral("True") : QStringLiteral("False");
    case VariantKind::String:
        if (const auto* text = std::get_if<QString>(&m_value))
            return *text;
        return std::get<SharedText>(m_value).toString();
    case VariantKind::Object: break;
    }
    raise(ErrorCode::TypeMismatch);
}

Boolean Variant::convertToBoolean() const
{
    if (isString()) {
        const QStringView word = stringRef().trimmed();
        if (word.compare(u"True", Qt::CaseInsensitive) == 0)
            return Boolean::True;
        if (word.compare(u"False", Qt::CaseInsensitive) == 0)
            return Boolean::False;
    }
    return automation::toBoolean(toNumber() != 0);
}

RefPtr<Dispatch> Variant::toObject() const
{
    if (auto* object = std::get_if<RefPtr<RefCounted>>(&m_value))
        return RefPtr<Dispatch>::retain(static_cast<Dispatch*>(object->get()));
    raise(ErrorCode::TypeMismatch);
}

QString Variant::debugString() const
{
    switch (kind()) {
    case VariantKind::Empty:
    case VariantKind::Null: return kindName(kind());
    case VariantKind::String: return QStringLiteral("String(\"%1\")").arg(stringRef());
    case VariantKind::Object:
        return QStringLiteral("Object(0x%1)")
            .arg(reinterpret_cast<quintptr>(std::get<RefPtr<RefCounted>>(m_value).get()), 0, 16);
    default: return QStringLiteral("%1(%2)").arg(kindName(kind()), toString());
    }
}

} // namespace automation
