#pragma once

// GoogleTest printers for the layer's value types, so that a failed
// expectation shows `Int32(250)` rather than bytes.

#include "automation/automation_error.h"
#include "automation/variant.h"

#include <QString>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace automation {
inline void PrintTo(const Variant& value, std::ostream* os)
{
    *os << value.debugString().toStdString();
}
inline void PrintTo(Boolean value, std::ostream* os)
{
    *os << (isTrue(value) ? "True" : "False");
}
} // namespace automation

/// Runs `statement` and expects it to raise run-time error `code`.
#define EXPECT_RUNTIME_ERROR(statement, code)                                                                \
    do {                                                                                                     \
        try {                                                                                                \
            statement;                                                                                       \
            ADD_FAILURE() << "expected run-time error " << static_cast<int>(code) << " from " << #statement; \
        } catch (const ::automation::AutomationError& error) {                                               \
            EXPECT_EQ(error.number(), static_cast<int>(code)) << error.what();                               \
        }                                                                                                    \
    } while (false)
