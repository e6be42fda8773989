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
    case VariantKind::Int16: return m_int16;
    case VariantKind::Int32: return m_int32;
    case VariantKind::Single: return m_single;
    case VariantKind::Boolean: return static_cast<std::int16_t>(m_boolean);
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
    if (m_tag == Tag::Int16)
        return m_int16;
    return roundToInt<std::int16_t>(toNumber());
}

QString Variant::toString() const
{
    switch (kind()) {
    case VariantKind::Empty: return QString();
    case VariantKind::Null: raise(ErrorCode::InvalidUseOfNull);
    case VariantKind::Int16: return QString::number(m_int16);
    case VariantKind::Int32: return QString::number(m_int32);
    case VariantKind::Single: return QString::number(m_single, 'g', 7);
    case VariantKind::Boolean: return isTrue(m_boolean) ? QStringLiteral("True") : QStringLiteral("False");
    case VariantKind::String: return m_tag == Tag::String ? m_string : m_shared.toString();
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
    if (m_tag == Tag::Object)
        return RefPtr<Dispatch>::retain(static_cast<Dispatch*>(m_object));
    raise(ErrorCode::TypeMismatch);
}

QString Variant::debugString() const
{
    switch (kind()) {
    case VariantKind::Empty:
    case VariantKind::Null: return kindName(kind());
    case VariantKind::String: return QStringLiteral("String(\"%1\")").arg(stringRef());
    case VariantKind::Object:
        return QStringLiteral("Object(0x%1)").arg(reinterpret_cast<quintptr>(m_object), 0, 16);
    default: return QStringLiteral("%1(%2)").arg(kindName(kind()), toString());
    }
}

bool operator==(const Variant& a, const Variant& b)
{
    if (a.isString() && b.isString())
        return a.stringRef() == b.stringRef();
    if (a.m_tag != b.m_tag)
        return false;
    switch (a.m_tag) {
    case Variant::Tag::Int16: return a.m_int16 == b.m_int16;
    case Variant::Tag::Int32: return a.m_int32 == b.m_int32;
    case Variant::Tag::Single: return a.m_single == b.m_single;
    case Variant::Tag::Boolean: return a.m_boolean == b.m_boolean;
    case Variant::Tag::Object: return a.m_object == b.m_object;
    default: return true; // empty or null
    }
}

Variant& Variant::operator=(const Variant& other)
{
    if (this != &other)
        *this = Variant(other);
    return *this;
}

void Variant::copyText(const Variant& other)
{
    if (other.m_tag == Tag::String)
        new (&m_string) QString(other.m_string);
    else
        new (&m_shared) SharedText(other.m_shared);
}

void Variant::moveString(Variant&& other) noexcept
{
    new (&m_string) QString(std::move(other.m_string));
    other.m_string.~QString();
    other.m_tag = Tag::Empty;
}

void Variant::destroyString() noexcept
{
    m_string.~QString();
}

} // namespace automation
