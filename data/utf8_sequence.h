#pragma once

#include <QtGlobal>

namespace data {

/// How many bytes the UTF-8 sequence that `lead` opens takes: 1 for ASCII,
/// 2 to 4 for a lead byte, 0 for a byte that opens no sequence (a
/// continuation, or a lead of an overlong or out-of-range form).
[[nodiscard]] constexpr qsizetype utf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

} // namespace data
