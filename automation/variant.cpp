#include "automation/variant.h"

#include "automation/automation_error.h"
#include "automation/dispatch.h"

#include <cmath>
#include <limits>

namespace automation {
namespace {

[[noreturn]] void raise(ErrorCode code) { throw AutomationError(code, QStringLiteral("Variant")); }

template <typename Int>
Int roundToInt(double value)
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

Variant::Variant() = default;
Variant::Variant(Null) : m_value(Null{}) {}
Variant::Variant(Exact, std::int16_t value) : m_value(value) {}
Variant::Variant(Exact, std::int32_t value) : m_value(value) {}
Variant::Variant(Exact, float value) : m_value(value) {}
Variant Variant::null() { return Variant(Null{}); }
Variant::Variant(Boolean value) : m_value(value) {}
Variant::Variant(QString value) : m_value(std::move(value)) {}
Variant::Variant(const char16_t* value) : m_value(QString::fromUtf16(value)) {}

Variant::Variant(RefPtr<Dispatch> object)
{
    if (object)
        m_value = std::move(object);
}

Variant::Variant(const Variant&) = default;
Variant::Variant(Variant&&) noexcept = default;
Variant& Variant::operator=(const Variant&) = default;
Variant& Variant::operator=(Variant&&) noexcept = default;
Variant::~Variant() = default;

VariantKind Variant::kind() const { return static_cast<VariantKind>(m_value.index()); }

double Variant::toNumber() const
{
    switch (kind()) {
    case VariantKind::Empty: return 0;
    case VariantKind::Null: raise(ErrorCode::InvalidUseOfNull);
    case VariantKind::Int16: return std::get<std::int16_t>(m_value);
    case VariantKind::Int32: return std::get<std::int32_t>(m_value);
    case VariantKind::Single: return std::get<float>(m_value);
    case VariantKind::Boolean: return static_cast<std::int16_t>(std::get<Boolean>(m_value));
    case VariantKind::String: return parseNumber(std::get<QString>(m_value));
    case VariantKind::Object: break;
    }
    raise(ErrorCode::TypeMismatch);
}

std::int32_t Variant::toInt32() const
{
    if (auto* value = std::get_if<std::int32_t>(&m_value))
        return *value;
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
    case VariantKind::String: return std::get<QString>(m_value);
    case VariantKind::Object: break;
    }
    raise(ErrorCode::TypeMismatch);
}

Boolean Variant::toBoolean() const
{
    if (auto* value = std::get_if<Boolean>(&m_value))
        return *value;
    if (auto* text = std::get_if<QString>(&m_value)) {
        const QString word = text->trimmed();
        if (word.compare(u"True", Qt::CaseInsensitive) == 0)
            return Boolean::True;
        if (word.compare(u"False", Qt::CaseInsensitive) == 0)
            return Boolean::False;
    }
    return automation::toBoolean(toNumber() != 0);
}

RefPtr<Dispatch> Variant::toObject() const
{
    if (auto* object = std::get_if<RefPtr<Dispatch>>(&m_value))
        return *object;
    raise(ErrorCode::TypeMismatch);
}

const QString& Variant::stringRef() const
{
    Q_ASSERT_X(isString(), "Variant::stringRef", "the variant holds no string");
    return std::get<QString>(m_value);
}

QString Variant::debugString() const
{
    switch (kind()) {
    case VariantKind::Empty:
    case VariantKind::Null: return kindName(kind());
    case VariantKind::String:
        return QStringLiteral("String(\"%1\")").arg(std::get<QString>(m_value));
    case VariantKind::Object:
        return QStringLiteral("Object(0x%1)")
            .arg(reinterpret_cast<quintptr>(std::get<RefPtr<Dispatch>>(m_value).get()), 0, 16);
    default: return QStringLiteral("%1(%2)").arg(kindName(kind()), toString());
    }
}

bool operator==(const Variant& a, const Variant& b) { return a.m_value == b.m_value; }

} // namespace automation
