// A field widens to the text Qt's own decoders give, whether it is ASCII,
// holds one character beyond ASCII anywhere, or falls back to
// Windows-1252; each read from and written to memory of its exact size, so
// that a sanitizer sees any access past either end.

#include "data/field_decoder.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace data {
namespace {

using namespace Qt::StringLiterals;

// The field decoded from a copy of `bytes` of exactly its size into room of
// exactly its size, or nothing when the decoder refuses it.
std::optional<QString> decodedExactly(FieldDecoder& decoder, const QByteArray& bytes)
{
    const auto in = std::make_unique<char[]>(std::size_t(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), in.get());
    std::vector<char16_t> out(std::size_t(bytes.size()));
    const qsizetype units = decoder.decode(QByteArrayView(in.get(), bytes.size()), out.data());
    if (units < 0)
        return std::nullopt;
    return QString(reinterpret_cast<const QChar*>(out.data()), units);
}

// ASCII of `size` bytes, every byte from 0x01 to 0x7F in turn, with `other`
// put in at `at` when `at` is in range.
QByteArray fieldOf(qsizetype size, qsizetype at, const QByteArray& other)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(1 + i % 127);
    if (at < size)
        bytes.replace(at, 1, other);
    return bytes;
}

TEST(FieldDecoder, EveryLengthAndPlaceDecodesAsQtDoes)
{
    for (qsizetype size = 0; size <= 40; ++size) {
        for (qsizetype at = 0; at <= size; ++at) {
            SCOPED_TRACE(::testing::Message() << size << " bytes, beyond ASCII at " << at);
            const QByteArray utf8 = fieldOf(size, at, "\xC3\xA9");
            FieldDecoder decoder(Encoding::Utf8, FieldDecoder::FallBack::None);
            EXPECT_EQ(decodedExactly(decoder, utf8), QString::fromUtf8(utf8));

            const QByteArray windows1252 = fieldOf(size, at, "\x80");
            FieldDecoder fallingBack(Encoding::Utf8, FieldDecoder::FallBack::ToWindows1252);
            const QString text = decodedExactly(fallingBack, windows1252).value_or(u"refused"_s);
            if (at < size) {
                EXPECT_EQ(text, QString::fromLatin1(windows1252).replace(QChar(0x80), QChar(0x20AC)));
                EXPECT_EQ(fallingBack.encoding(), Encoding::Windows1252);
            } else {
                EXPECT_EQ(text, QString::fromLatin1(windows1252));
                EXPECT_EQ(fallingBack.encoding(), Encoding::Utf8);
            }
            FieldDecoder strict(Encoding::Utf8, FieldDecoder::FallBack::None);
            EXPECT_EQ(decodedExactly(strict, windows1252).has_value(), at == size);
        }
    }
}

} // namespace
} // namespace data
