#pragma once

// The kinds a Variant holds, and the platform's 16-bit boolean.
//
//   Variant(Boolean::True).kind();   // VariantKind::Boolean
//   isTrue(toBoolean(1 < 2));        // true

#include <QString>

#include <cstdint>

namespace automation {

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

} // namespace automation
