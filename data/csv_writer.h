#pragma once

// Writes records as RFC 4180 CSV in UTF-8, quoting through libcsv's writer.
//
//   QSaveFile file(path);
//   file.open(QIODevice::WriteOnly);
//   data::CsvWriter writer(file, data::separatorForName(path));
//   writer.addField(u"Name");  writer.addField(u"Age");  writer.endRecord();
//   ...
//   if (writer.finish() && file.commit()) ...   // else writer.errorString()
//
// A field is quoted when it holds the separator, a quote or a line break,
// and so is the lone empty field of a one-column record, which would
// otherwise be a blank line that a reader skips. Records end in CRLF, as
// RFC 4180 has them. Output is gathered and handed to the device in large
// pieces; the first write that fails stops all later ones, and a short write
// is followed by one of the rest, so that the system names what went wrong.

#include "data/read_guess.h"
#include "data/text_form.h"

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QStringView>

#include <optional>

class QIODevice;

namespace data {

class CsvWriter {
public:
    /// Writes to `device` with fields separated by `separator`, a comma or a tab.
    CsvWriter(QIODevice& device, char separator);
    /// Writes to `device` in `form`.
    CsvWriter(QIODevice& device, const TextForm& form);

    void addField(QStringView text);
    void endRecord();
    /// Hands what is gathered to the device; false if any write failed.
    [[nodiscard]] bool finish();
    [[nodiscard]] bool hasFailed() const { return m_failed; }
    /// Why a write failed: the system's reason where it gave one, else the device's.
    [[nodiscard]] QString errorString() const { return m_error; }

private:
    void appendUtf8(QStringView text);
    void appendQuoted(QStringView text);
    void flushIfFull();
    void flush();
    void writeAll(const char* data, qsizetype size);

    QIODevice& m_device;
    char m_separator;
    QByteArray m_lineEnd;
    Encoding m_encoding;
    std::optional<QStringEncoder> m_encoder; // for an encoding other than UTF-8
    QByteArray m_buffer;
    QByteArray m_scratch;
    int m_fieldsInRecord = 0;
    bool m_lastFieldEmpty = false;
    bool m_failed = false;
    QString m_error;
};

} // namespace data
