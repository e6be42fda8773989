#pragma once

// Why a file could not be read, already worded for the person who chose it.
//
//   throw ReadError(u"Cannot open people.csv: line 7 has 5 fields, the header has 3"_s);

#include <QString>

#include <stdexcept>

namespace data {

class ReadError : public std::runtime_error {
public:
    explicit ReadError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    /// The whole message, naming the file and, where there is one, the line.
    [[nodiscard]] const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace data
