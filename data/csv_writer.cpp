#include "data/csv_writer.h"

#include "data/system_error.h"

#include <QIODevice>
#include <QStringEncoder>

#include <csv.h>

#include <algorithm>
#include <cerrno>

namespace data {
namespace {

// Gathered output goes to the device once it passes this size.
constexpr qsizetype kFlushBytes = qsizetype { 1 } << 20;

bool needsQuotes(QStringView text, char separator)
{
    return std::any_of(text.begin(), text.end(),
        [separator](QChar c) { return c == u'"' || c == u'\n' || c == u'\r' || c == QChar(separator); });
}

} // namespace

CsvWriter::CsvWriter(QIODevice& device, char separator)
    : CsvWriter(device, TextForm { separator })
{
}

CsvWriter::CsvWriter(QIODevice& device, const TextForm& form)
    : m_device(device)
    , m_separator(form.separator)
    , m_lineEnd(form.lineEnd)
    , m_encoding(form.encoding)
{
    m_buffer.reserve(kFlushBytes + 4096);
    if (form.encoding != Encoding::Utf8) {
        m_encoder.emplace(converterName(form.encoding),
            form.byteOrderMark ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    } else if (form.byteOrderMark) {
        m_buffer.append("\xEF\xBB\xBF");
    }
    if (form.separatorLine)
        m_buffer.append("sep=").append(form.separator).append(m_lineEnd);
}

void CsvWriter::addField(QStringView text)
{
    if (m_fieldsInRecord++ > 0)
        m_buffer.append(m_separator);
    m_lastFieldEmpty = text.isEmpty();
    if (needsQuotes(text, m_separator))
        appendQuoted(text);
    else
        appendUtf8(text);
}

void CsvWriter::endRecord()
{
    if (m_fieldsInRecord == 1 && m_lastFieldEmpty)
        m_buffer.append("\"\"");
    m_buffer.append(m_lineEnd);
    m_fieldsInRecord = 0;
    flushIfFull();
}

bool CsvWriter::finish()
{
    flush();
    return !m_failed;
}

void CsvWriter::appendUtf8(QStringView text)
{
    // At most three bytes for each UTF-16 unit; encoded in place, no copy.
    const qsizetype start = m_buffer.size();
    m_buffer.resize(start + 3 * text.size());
    QStringEncoder encoder(QStringEncoder::Utf8);
    char* end = encoder.appendToBuffer(m_buffer.data() + start, text);
    m_buffer.resize(end - m_buffer.data());
}

void CsvWriter::appendQuoted(QStringView text)
{
    m_scratch.resize(3 * text.size());
    QStringEncoder encoder(QStringEncoder::Utf8);
    const char* end = encoder.appendToBuffer(m_scratch.data(), text);
    const auto length = static_cast<std::size_t>(end - m_scratch.data());
    // csv_write tells how much room the quoted field needs, quotes and
    // doubled quotes included, and writes only what fits.
    const qsizetype start = m_buffer.size();
    const std::size_t needed = csv_write(nullptr, 0, m_scratch.constData(), length);
    m_buffer.resize(start + static_cast<qsizetype>(needed));
    csv_write(m_buffer.data() + start, needed, m_scratch.constData(), length);
}

void CsvWriter::flushIfFull()
{
    if (m_buffer.size() >= kFlushBytes)
        flush();
}

void CsvWriter::flush()
{
    // The buffer ends at a record's end, so no character is split between two pieces.
    if (!m_encoder) {
        writeAll(m_buffer.constData(), m_buffer.size());
    } else if (!m_failed && !m_buffer.isEmpty()) {
        const QByteArray encoded = m_encoder->encode(QString::fromUtf8(m_buffer));
        if (m_encoder->hasError()) {
            m_failed = true;
            m_error = QStringLiteral("a value holds characters that %1 cannot hold")
                          .arg(encodingName(m_encoding));
        } else {
            writeAll(encoded.constData(), encoded.size());
        }
    }
    m_buffer.resize(0); // keeps its room for the next piece
}

void CsvWriter::writeAll(const char* data, qsizetype size)
{
    // A file that runs out of room takes what fits and reports no error for
    // it; only the write of the rest fails, with the system's reason.
    while (!m_failed && size > 0) {
        errno = 0;
        const qint64 written = m_device.write(data, size);
        if (written <= 0) {
            m_failed = true;
            m_error = errno != 0 ? systemErrorReason(errno) : m_device.errorString();
            return;
        }
        data += written;
        size -= written;
    }
}

} // namespace data
