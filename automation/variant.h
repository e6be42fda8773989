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
#include "automation/variant_kind.h"

#include <QString>

#include <concepts>
#include <cstdint>
#include <cstring>
#include <new>

namespace automation {

class Dispatch;

class Variant {
public:
    /// An empty variant: the result of a routine that never assigns its result.
    Variant() noexcept
        : m_tag(Tag::Empty)
    {
    }
    /// A null variant.
    [[nodiscard]] static Variant null() { return Variant(Tag::Null); }

    template <std::same_as<std::int16_t> T>
    Variant(T value)
        : m_int16(value)
        , m_tag(Tag::Int16)
    {
    }
    template <std::same_as<std::int32_t> T>
    Variant(T value)
        : m_int32(value)
        , m_tag(Tag::Int32)
    {
    }
    template <std::same_as<float> T>
    Variant(T value)
        : m_single(value)
        , m_tag(Tag::Single)
    {
    }
    Variant(Boolean value)
        : m_boolean(value)
        , m_tag(Tag::Boolean)
    {
    }
    Variant(QString value)
        : m_string(std::move(value))
        , m_tag(Tag::String)
    {
    }
    Variant(const char16_t* value)
        : Variant(QString::fromUtf16(value))
    {
    }
    /// A string that shares `text`'s block: its kind is String, as for a QString.
    Variant(SharedText text)
        : m_shared(std::move(text))
        , m_tag(Tag::SharedText)
    {
    }
    /// Holds a new reference to `object`; a null pointer gives an empty variant.
    /// A template, so that it is inline wherever the object's class is complete.
    template <std::derived_from<Dispatch> T>
    Variant(RefPtr<T> object)
        : m_object(object.leak())
        , m_tag(m_object ? Tag::Object : Tag::Empty)
    {
    }

    // A filter walk copies, moves and drops several variants a row, nearly
    // all of them numbers, booleans or objects: those take no branch on the
    // kind beyond the one that tells them from the strings.
    Variant(const Variant& other)
        : m_tag(other.m_tag)
    {
        if (other.m_tag == Tag::Object)
            (m_object = other.m_object)->retain();
        else if (other.holdsText())
            copyText(other);
        else
            copyScalar(other);
    }
    Variant(Variant&& other) noexcept
        : m_tag(other.m_tag)
    {
        // What owns something leaves `other` empty.
        if (other.m_tag == Tag::SharedText) {
            new (&m_shared) SharedText(std::move(other.m_shared));
            other.m_shared.~SharedText();
            other.m_tag = Tag::Empty;
        } else if (other.m_tag == Tag::String) {
            moveString(std::move(other));
        } else {
            copyScalar(other);
            if (other.m_tag == Tag::Object)
                other.m_tag = Tag::Empty;
        }
    }
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept
    {
        if (this != &other) {
            // Taken first: what this variant drops may own `other`.
            Variant taken(std::move(other));
            destroy();
            new (this) Variant(std::move(taken));
        }
        return *this;
    }
    ~Variant() { destroy(); }

    [[nodiscard]] VariantKind kind() const
    {
        return m_tag == Tag::SharedText ? VariantKind::String : static_cast<VariantKind>(m_tag);
    }
    [[nodiscard]] bool isEmpty() const { return m_tag == Tag::Empty; }
    [[nodiscard]] bool isNull() const { return m_tag == Tag::Null; }
    [[nodiscard]] bool isString() const { return holdsText(); }
    [[nodiscard]] bool isObject() const { return m_tag == Tag::Object; }

    /// Converts to a 32-bit integer. Raises 6 on overflow, 94 for null and
    /// 13 for an object or a string that is not a number. Rounds half to even.
    [[nodiscard]] std::int32_t toInt32() const { return m_tag == Tag::Int32 ? m_int32 : convertToInt32(); }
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
        return m_tag == Tag::Boolean ? m_boolean : convertToBoolean();
    }
    /// The object held, as a new reference. Raises 13 for any other kind.
    [[nodiscard]] RefPtr<Dispatch> toObject() const;
    /// The object held, without a new reference, or null for any other kind:
    /// for a caller that converts it at once while this variant lives.
    [[nodiscard]] RefCounted* objectOrNull() const { return m_tag == Tag::Object ? m_object : nullptr; }

    /// The object held, taking over this variant's reference, which leaves it
    /// empty; null for any other kind, which leaves it as it was. For a
    /// caller done with a temporary, so that passing the object on costs no count.
    [[nodiscard]] RefPtr<RefCounted> takeObject() &&
    {
        if (m_tag != Tag::Object)
            return nullptr;
        m_tag = Tag::Empty;
        return RefPtr<RefCounted>::adopt(m_object);
    }

    /// The string held, without copying; only for a string variant. The view
    /// is valid while this variant holds the string, as a reference would be.
    [[nodiscard]] QStringView stringRef() const
    {
        Q_ASSERT_X(isString(), "Variant::stringRef", "the variant holds no string");
        // A null QString's view would point nowhere; its data is an empty text.
        if (m_tag == Tag::String)
            return QStringView(m_string.constData(), m_string.size());
        return m_shared.view();
    }

    /// The shared text held, or null when the variant holds a string
    /// otherwise or none: for a caller that reads Latin-1 text in place.
    [[nodiscard]] const SharedText* sharedTextOrNull() const
    {
        return m_tag == Tag::SharedText ? &m_shared : nullptr;
    }

    /// A readable form for messages and test output: `Int32(250)`.
    [[nodiscard]] QString debugString() const;

    /// Same kind and same value; objects compare by identity, and strings by
    /// their text however they are held.
    friend bool operator==(const Variant& a, const Variant& b);

private:
    // The tags up to the object follow VariantKind; a shared text, last, is
    // a second way of holding a String.
    enum class Tag : std::uint8_t { Empty, Null, Int16, Int32, Single, String, Boolean, Object, SharedText };

    explicit Variant(Tag tag)
        : m_tag(tag)
    {
    }
    [[nodiscard]] bool holdsText() const { return m_tag == Tag::String || m_tag == Tag::SharedText; }
    // A number, a boolean or an object pointer is a few bytes with no owner
    // to tell; the bytes are copied whatever the kind, so no kind is asked.
    void copyScalar(const Variant& other) { std::memcpy(&m_scalar, &other.m_scalar, sizeof m_scalar); }
    void copyText(const Variant& other);
    void moveString(Variant&& other) noexcept;
    void destroy()
    {
        // The walk's strings are shared texts, whose count is a plain integer.
        if (m_tag == Tag::Object)
            m_object->release();
        else if (m_tag == Tag::SharedText)
            m_shared.~SharedText();
        else if (m_tag == Tag::String)
            destroyString();
    }
    void destroyString() noexcept;
    [[nodiscard]] Boolean convertToBoolean() const;
    [[nodiscard]] std::int32_t convertToInt32() const;
    [[nodiscard]] double toNumber() const;

    // An object is held through its counted base, which is complete here, so
    // that copying and destroying a variant can be inline. Only a Dispatch
    // is ever stored.
    union {
        std::uint64_t m_scalar;
        std::int16_t m_int16;
        std::int32_t m_int32;
        float m_single;
        Boolean m_boolean;
        RefCounted* m_object;
        QString m_string;
        SharedText m_shared;
    };
    Tag m_tag;
};

} // namespace automation
