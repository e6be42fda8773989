#pragma once

// The one exception type of the late-bound layer.
//
//   throw AutomationError(ErrorCode::TypeMismatch);
//   catch (const AutomationError& e) { e.what(); }  // "Run-time error '13': Type mismatch"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <exception>

namespace automation {

/// The run-time error numbers the program can meet, with the platform's numbering.
enum class ErrorCode : std::int32_t {
    Overflow = 6,
    SubscriptOutOfRange = 9,
    TypeMismatch = 13,
    InvalidPatternString = 93,
    InvalidUseOfNull = 94,
    InvalidPropertyValue = 380,
    ObjectRequired = 424,
    NotSupported = 438,
    WrongArguments = 450,
    NoInterface = -2147467262, // 0x80004002
};

/// The platform's description of `code`, for example "Type mismatch".
[[nodiscard]] QString describe(ErrorCode code);

class AutomationError : public std::exception {
public:
    /// An error with the platform's description of `code`.
    explicit AutomationError(ErrorCode code, QString source = {});
    /// An error with its own number and description, as a foreign object may raise.
    AutomationError(std::int32_t number, QString description, QString source);

    [[nodiscard]] std::int32_t number() const { return m_number; }
    [[nodiscard]] ErrorCode code() const { return static_cast<ErrorCode>(m_number); }
    [[nodiscard]] const QString& description() const { return m_description; }
    [[nodiscard]] const QString& source() const { return m_source; }

    /// "Run-time error 'N': description".
    [[nodiscard]] QString message() const;
    [[nodiscard]] const char* what() const noexcept override { return m_what.constData(); }

private:
    std::int32_t m_number;
    QString m_description;
    QString m_source;
    QByteArray m_what;
};

} // namespace automation
