#include "data/encoding_guess.h"

#include "data/utf8_sequence.h"

#include <uchardet/uchardet.h>

#include <memory>

namespace data {

namespace {

// Enough text for uchardet to be sure, little enough to take a few milliseconds.
constexpr qsizetype kDetectorBytes = 256 * 1024;
// The pairs of bytes UTF-16's zeros are counted over.
constexpr qsizetype kZeroPairs = 2048;

// The second byte's range depends on the first, so that overlong forms and
// surrogates are not text; every later byte is a continuation.
bool isValidSecond(unsigned char lead, unsigned char second)
{
    switch (lead) {
    case 0xE0: return second >= 0xA0 && second <= 0xBF;
    case 0xED: return second >= 0x80 && second <= 0x9F;
    case 0xF0: return second >= 0x90 && second <= 0xBF;
    case 0xF4: return second >= 0x80 && second <= 0x8F;
    default: return second >= 0x80 && second <= 0xBF;
    }
}

bool isValidSequence(QByteArrayView bytes, qsizetype at, qsizetype length)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    for (qsizetype i = 1; i < length && at + i < bytes.size(); ++i) {
        const auto next = static_cast<unsigned char>(bytes[at + i]);
        if (i == 1 ? !isValidSecond(lead, next) : (next & 0xC0) != 0x80)
            return false;
    }
    return true;
}

bool hasNonAscii(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

// Mostly ASCII text in UTF-16 has a zero as the high byte of most pairs, and
// almost never as the low one.
std::optional<Encoding> utf16ByZeros(QByteArrayView start)
{
    const qsizetype pairs = std::min(start.size() / 2, kZeroPairs);
    if (pairs < 2)
        return std::nullopt;
    qsizetype evenZeros = 0;
    qsizetype oddZeros = 0;
    for (qsizetype i = 0; i < pairs; ++i) {
        evenZeros += start[2 * i] == 0;
        oddZeros += start[2 * i + 1] == 0;
    }
    const auto mostly = [pairs](qsizetype zeros) { return zeros * 10 >= pairs * 6; };
    const auto rarely = [pairs](qsizetype zeros) { return zeros * 20 <= pairs; };
    if (mostly(oddZeros) && rarely(evenZeros))
        return Encoding::Utf16LittleEndian;
    if (mostly(evenZeros) && rarely(oddZeros))
        return Encoding::Utf16BigEndian;
    return std::nullopt;
}

Encoding detected(QByteArrayView start)
{
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(
        uchardet_new(), uchardet_delete);
    if (!detector)
        return Encoding::Windows1252;
    const QByteArrayView sample = start.first(std::min(start.size(), kDetectorBytes));
    if (uchardet_handle_data(detector.get(), sample.data(), std::size_t(sample.size())) != 0)
        return Encoding::Windows1252;
    uchardet_data_end(detector.get());
    const std::optional<Encoding> found = encodingForCharset(uchardet_get_charset(detector.get()));
    // The text is not UTF-8: were it, it would not have come here.
    if (!found || encodingForm(*found) == EncodingForm::Utf8)
        return Encoding::Windows1252;
    return *found;
}

} // namespace

qsizetype firstNonUtf8(QByteArrayView bytes)
{
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = utf8SequenceLength(static_cast<unsigned char>(bytes[at]));
        if (length == 0 || !isValidSequence(bytes, at, length))
            return at;
        at += length;
    }
    return bytes.size();
}

TextGuess guessTextEncoding(QByteArrayView start)
{
    TextGuess guess;
    if (const std::optional<Encoding> utf16 = utf16ByZeros(start)) {
        guess.encoding = *utf16;
        guess.utf16ByZeros = true;
        return guess;
    }
    const qsizetype fault = firstNonUtf8(start);
    guess.utf8Throughout = fault == start.size();
    guess.utf8BeforeFault = !guess.utf8Throughout && hasNonAscii(start.first(fault));
    if (!guess.utf8Throughout && !guess.utf8BeforeFault)
        guess.encoding = detected(start);
    return guess;
}

} // namespace data
