#pragma once

// Why a file could not be read, already worded for the person who chose it.
//
//   throw ReadError(u"Cannot open people.csv: line 7 has 5 fields, the header has 3"_s);

#include <QString>

#include <stdexcept>

namespace data {

/// What a read failed on: the file itself (missing, unreadable…), or the
/// text in it, which other read options may read.
enum class ErrorScope { File, Text };

class ReadError : public std::runtime_error {
public:
    explicit ReadError(const QString& message, ErrorScope scope = ErrorScope::File)
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_scope(scope)
    {
    }

    /// The whole message, naming the file and, where there is one, the line.
    [[nodiscard]] const QString& message() const { return m_message; }
    [[nodiscard]] ErrorScope scope() const { return m_scope; }

private:
    QString m_message;
    ErrorScope m_scope;
};

} // namespace data
