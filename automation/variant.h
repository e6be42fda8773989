#pragma once

// The dynamically typed value that every late-bound call carries.
//
//   Variant width = std::int32_t{250};          // 32-bit integer
//   Variant flag = Boolean::True;               // 16-bit boolean, -1
//   Variant caption = QStringLiteral("Name");   // string
//   width.toInt16();                            // 250, or error 6 when it does not fit
//
// Only the exact kinds below construct a Variant: a `bool`, a `double` or a
// `long` does not compile, so a value never changes kind by accident.

#include "automation/ref_counted.h"
#include "automation/ref_ptr.h"
#include "automation/shared_text.h"

#include <QString>

#include <concepts>
#include <cstdint>
#include <variant>

namespace automation {

class Dispatch;

/// A 16-bit boolean: True is -1 and False is 0.
enum class Boolean : std::int16_t { False = 0, True = -1 };

[[nodiscard]] constexpr Boolean toBoolean(bool value)
{
    return value ? Boolean::True : Boolean::False;
}
[[nodiscard]] constexpr bool isTrue(Boolean value)
{
    return value != Boolean::False;
}

enum class VariantKind { Empty, Null, Int16, Int32, Single, String, Boolean, Object };

/// The name of a kind, for messages and test output ("Int32").
[[nodiscard]] QString kindName(VariantKind kind);

class Variant {
public:
    /// An empty variant: the result of a routine that never assigns its result.
    Variant() = default;
    /// A null variant.
    [[nodiscard]] static Variant null() { return Variant(Null {}); }

    template <std::same_as<std::int16_t> T>
    Variant(T value)
        : m_value(value)
    {
    }
    template <std::same_as<std::int32_t> T>
    Variant(T value)
        : m_value(value)
    {
    }
    template <std::same_as<float> T>
    Variant(T value)
        : m_value(value)
    {
    }
    Variant(Boolean value)
        : m_value(value)
    {
    }
    Variant(QString value)
        : m_value(std::move(value))
    {
    }
    Variant(const char16_t* value)
        : m_value(QString::fromUtf16(value))
    {
    }
    /// A string that shares `text`'s block: its kind is String, as for a QString.
    Variant(SharedText text)
        : m_value(std::move(text))
    {
    }
    /// Holds a new reference to `object`; a null pointer gives an empty variant.
    /// A template, so that it is inline wherever the object's class is complete.
    template <std::derived_from<Dispatch> T>
    Variant(RefPtr<T> object)
        : m_value(object ? Storage(std::in_place_type<RefPtr<RefCounted>>, std::move(object)) : Storage())
    {
    }

    Variant(const Variant&) = default;
    Variant(Variant&&) noexcept = default;
    Variant& operator=(const Variant&) = default;
    Variant& operator=(Variant&&) noexcept = default;
    ~Variant() = default;

    [[nodiscard]] VariantKind kind() const
    {
        const std::size_t index = m_value.index();
        return index == kSharedTextIndex ? VariantKind::String : static_cast<VariantKind>(index);
    }
    [[nodiscard]] bool isEmpty() const { return kind() == VariantKind::Empty; }
    [[nodiscard]] bool isNull() const { return kind() == VariantKind::Null; }
    [[nodiscard]] bool isString() const { return kind() == VariantKind::String; }
    [[nodiscard]] bool isObject() const { return kind() == VariantKind::Object; }

    /// Converts to a 32-bit integer. Raises 6 on overflow, 94 for null and
    /// 13 for an object or a string that is not a number. Rounds half to even.
    [[nodiscard]] std::int32_t toInt32() const
    {
        if (const auto* value = std::get_if<std::int32_t>(&m_value))
            return *value;
        return convertToInt32();
    }
    /// As toInt32, but raises 6 when the value does not fit in 16 bits.
    [[nodiscard]] std::int16_t toInt16() const;
    /// Converts to text: 40 becomes "40", empty becomes "", a boolean
    /// "True" or "False". Raises 94 for null and 13 for an object.
    [[nodiscard]] QString toString() const;
    /// Converts to a boolean: numbers are True when non-zero, strings may
    /// read "True", "False" or a number. Raises 94 for null, 13 otherwise.
    [[nodiscard]] Boolean toBoolean() const
    {
        // A boolean is what a filter walk reads twice a row; it needs no conversion.
        if (const auto* value = std::get_if<Boolean>(&m_value))
            return *value;
        return convertToBoolean();
    }
    /// The object held, as a new reference. Raises 13 for any other kind.
    [[nodiscard]] RefPtr<Dispatch> toObject() const;
    /// The object held, without a new reference, or null for any other kind:
    /// for a caller that converts it at once while this variant lives.
    [[nodiscard]] RefCounted* objectOrNull() const
    {
        const auto* object = std::get_if<RefPtr<RefCounted>>(&m_value);
        return object ? object->get() : nullptr;
    }

    /// The object held, taking over this variant's reference, which leaves it
    /// empty; null for any other kind, which leaves it as it was. For a
    /// caller done with a temporary, so that passing the object on costs no count.
    [[nodiscard]] RefPtr<RefCounted> takeObject() &&
    {
        auto* object = std::get_if<RefPtr<RefCounted>>(&m_value);
        if (!object)
            return nullptr;
        RefPtr<RefCounted> taken = std::move(*object);
        m_value.emplace<Empty>();
        return taken;
    }

    /// The string held, without copying; only for a string variant. The view
    /// is valid while this variant holds the string, as a reference would be.
    [[nodiscard]] QStringView stringRef() const
    {
        Q_ASSERT_X(isString(), "Variant::stringRef", "the variant holds no string");
        // A null QString's view would point nowhere; its data is an empty text.
        if (const auto* text = std::get_if<QString>(&m_value))
            return QStringView(text->constData(), text->size());
        return std::get_if<SharedText>(&m_value)->view();
    }

    /// A readable form for messages and test output: `Int32(250)`.
    [[nodiscard]] QString debugString() const;

    /// Same kind and same value; objects compare by identity, and strings by
    /// their text however they are held.
    friend bool operator==(const Variant& a, const Variant& b)
    {
        if (a.isString() && b.isString())
            return a.stringRef() == b.stringRef();
        return a.m_value == b.m_value;
    }

private:
    struct Empty {
        bool operator==(const Empty&) const = default;
    };
    struct Null {
        bool operator==(const Null&) const = default;
    };
    // An object is held through its counted base, which is complete here, so
    // that copying and destroying a variant can be inline. Only a Dispatch
    // is ever stored.
    // The alternatives up to the object follow VariantKind; a shared text,
    // last, is a second way of holding a String.
    using Storage = std::variant<Empty, Null, std::int16_t, std::int32_t, float, QString, Boolean,
        RefPtr<RefCounted>, SharedText>;
    static constexpr std::size_t kSharedTextIndex = std::variant_size_v<Storage> - 1;

    explicit Variant(Null)
        : m_value(Null {})
    {
    }
    [[nodiscard]] Boolean convertToBoolean() const;
    [[nodiscard]] std::int32_t convertToInt32() const;
    [[nodiscard]] double toNumber() const;

    Storage m_value;
};

} // namespace automation
