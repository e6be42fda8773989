#pragma once

// Turns the bytes of one field into text, in the encoding the file is read in.
//
//   FieldDecoder decoder(Encoding::Utf8, FieldDecoder::FallBack::ToWindows1252);
//   QString text;
//   decoder.appendTo(text, "caf\xE9"); // not UTF-8, and all before was ASCII: "café"
//   decoder.encoding();                // Encoding::Windows1252 from now on
//
// A file whose start was plain ASCII cannot be told from the start alone to
// be UTF-8 or Windows-1252. With FallBack::ToWindows1252, the first bytes that
// are not UTF-8 switch the decoder to Windows-1252, but only while every byte
// before them was ASCII, which reads the same in both; after UTF-8 text they
// are an error, as the file is then neither.

#include "data/read_options.h"
#include "data/row_block.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace data {

class FieldDecoder {
public:
    enum class FallBack { None, ToWindows1252 };

    /// `encoding` is one the parser reads bytes of: UTF-8 or an 8-bit one.
    FieldDecoder(Encoding encoding, FallBack fallBack);

    /// Appends the text of `bytes` to `text`. Returns false, appending
    /// nothing, when they are not text in the encoding.
    [[nodiscard]] bool appendTo(QString& text, QByteArrayView bytes);
    /// Writes the text of `bytes` to `out`, which has room for as many
    /// units as there are bytes: neither UTF-8 nor an 8-bit encoding ever
    /// has fewer bytes than UTF-16 has units. Returns the units written, or
    /// -1 when the bytes are not text in the encoding.
    [[nodiscard]] qsizetype decode(QByteArrayView bytes, char16_t* out)
    {
        // Most fields are ASCII, the same text in every encoding read here, and widen without the decoder.
        return widenAscii(bytes, out) ? bytes.size() : decodeOther(bytes, out);
    }
    /// Decodes the bytes of a long field into `held`'s buffer of its own: as
    /// Latin-1 bytes where every character is Latin-1, so that the text
    /// costs its characters once, else as UTF-16. The text is the same as
    /// decode() gives. Returns false, `held` as it was, when the bytes are
    /// not text in the encoding.
    [[nodiscard]] bool decodeLong(QByteArrayView bytes, LongField& held);
    /// The encoding the decoder reads in now.
    [[nodiscard]] Encoding encoding() const { return m_encoding; }
    /// Whether a field before read as text beyond ASCII.
    [[nodiscard]] bool hasReadBeyondAscii() const { return m_beyondAscii; }
    /// Text read elsewhere, before what this decoder reads, went beyond
    /// ASCII: the encoding stays as it is, as if this decoder had read it.
    void noteBeyondAscii()
    {
        m_beyondAscii = true;
        m_fallBack = FallBack::None;
    }

private:
    static QStringDecoder decoderFor(Encoding encoding);
    qsizetype decodeOther(QByteArrayView bytes, char16_t* out);
    /// Writes `bytes` to `out` a unit a byte and tells whether all were
    /// ASCII; when not, what `out` holds is of no use. Eight bytes a step
    /// with SSE2, and a field of eight or more ends with its last eight,
    /// overlapping those before, so that nothing is read past its end. It
    /// stops at the first eight beyond ASCII: a long field's room for its
    /// widest text is mostly never touched, and so never given pages.
    static bool widenAscii(QByteArrayView bytes, char16_t* out)
    {
        const char* const in = bytes.data();
        const qsizetype size = bytes.size();
#if defined(__SSE2__)
        if (size >= 8) {
            const __m128i zero = _mm_setzero_si128();
            for (qsizetype i = 0;; i = std::min(i + 8, size - 8)) {
                const __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i));
                if (_mm_movemask_epi8(eight) != 0)
                    return false;
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(eight, zero));
                if (i == size - 8)
                    return true;
            }
        }
#endif
        unsigned all = 0;
        for (qsizetype i = 0; i < size; ++i) {
            all |= static_cast<unsigned char>(in[i]);
            out[i] = static_cast<unsigned char>(in[i]);
        }
        return all < 0x80;
    }
    /// The characters of `bytes` when every one is Latin-1, or nothing;
    /// switches to Windows-1252 where decode() would, that being decided
    /// by these bytes.
    std::optional<qsizetype> latin1Length(QByteArrayView bytes);
    /// Writes the Latin-1 text of `bytes`, which latin1Length() has passed.
    void writeLatin1(QByteArrayView bytes, char* out);
    /// By byte, its Latin-1 character in an 8-bit encoding, or kNotLatin1.
    const std::array<char16_t, 256>& singleByteLatin1();

    static constexpr char16_t kNotLatin1 = 0xFFFF;

    Encoding m_encoding;
    FallBack m_fallBack;
    QStringDecoder m_decoder;
    bool m_beyondAscii = false;
    std::optional<std::array<char16_t, 256>> m_singleByteLatin1; // made when first needed
};

} // namespace data
