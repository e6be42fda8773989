#include "data/byte_source.h"

#include "data/read_error.h"

#include <zlib.h>

#include <new>

namespace data {

namespace {

// Enough of the file to tell a compressed one by; a plain file's first read anyway.
constexpr qint64 kPeekBytes = 1 << 20;
constexpr qint64 kCompressedChunk = 256 * 1024;

bool isGzip(QByteArrayView bytes)
{
    return bytes.startsWith("\x1F\x8B");
}

} // namespace

// zlib's inflate over the file's compressed bytes, member after member, as
// gzip itself reads a file of several.
class ByteSource::Inflater {
public:
    Inflater(FileSource& file, QByteArray first)
        : m_file(file)
        , m_input(std::move(first))
    {
        // 16 + the largest window: a gzip header and trailer around deflate data.
        if (inflateInit2(&m_stream, 16 + MAX_WBITS) != Z_OK)
            throw std::bad_alloc();
        setInput();
    }
    ~Inflater() { inflateEnd(&m_stream); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    QByteArray read(qint64 maxBytes)
    {
        QByteArray out(maxBytes, Qt::Uninitialized);
        m_stream.next_out = reinterpret_cast<Bytef*>(out.data());
        m_stream.avail_out = uInt(maxBytes);
        while (m_stream.avail_out > 0 && !m_ended)
            inflateSome();
        out.truncate(maxBytes - qint64(m_stream.avail_out));
        return out;
    }

private:
    void inflateSome()
    {
        if (m_stream.avail_in == 0 && !refill()) {
            if (!m_betweenMembers)
                fail(QStringLiteral("the compressed file is cut short"));
            m_ended = true;
            return;
        }
        if (m_betweenMembers) {
            // Bytes after a member that start no other are padding, as gzip takes them.
            if (m_stream.next_in[0] != 0x1F) {
                m_ended = true;
                return;
            }
            inflateReset(&m_stream);
            m_betweenMembers = false;
        }
        switch (inflate(&m_stream, Z_NO_FLUSH)) {
        case Z_OK:
        case Z_BUF_ERROR: return;
        case Z_STREAM_END: m_betweenMembers = true; return;
        case Z_MEM_ERROR: throw std::bad_alloc();
        default: fail(QStringLiteral("the compressed data is damaged"));
        }
    }

    bool refill()
    {
        m_input = m_file.read(kCompressedChunk);
        setInput();
        return !m_input.isEmpty();
    }

    void setInput()
    {
        m_stream.next_in = reinterpret_cast<Bytef*>(m_input.data());
        m_stream.avail_in = uInt(m_input.size());
    }

    [[noreturn]] void fail(const QString& reason) const
    {
        throw ReadError(cannotOpen(m_file.name(), reason));
    }

    FileSource& m_file;
    QByteArray m_input;
    z_stream m_stream {};
    bool m_betweenMembers = false;
    bool m_ended = false;
};

ByteSource::ByteSource(const QString& path)
    : m_file(path)
{
    m_peeked = m_file.read(kPeekBytes);
    if (isGzip(m_peeked))
        m_inflater = std::make_unique<Inflater>(m_file, std::exchange(m_peeked, {}));
}

ByteSource::~ByteSource() = default;

QByteArray ByteSource::read(qint64 maxBytes)
{
    return m_inflater ? m_inflater->read(maxBytes) : readPlain(maxBytes);
}

QByteArray ByteSource::readPlain(qint64 maxBytes)
{
    QByteArray bytes;
    if (m_peeked.size() > maxBytes) {
        bytes = m_peeked.first(maxBytes);
        m_peeked.remove(0, maxBytes);
    } else if (!m_peeked.isEmpty()) {
        bytes = std::exchange(m_peeked, {});
    } else {
        bytes = m_file.read(maxBytes);
    }
    // A stream may give fewer bytes a read than asked before its end.
    while (bytes.size() < maxBytes) {
        const QByteArray more = m_file.read(maxBytes - bytes.size());
        if (more.isEmpty())
            break;
        bytes += more;
    }
    return bytes;
}

} // namespace data
