#include "forms/text_functions.h"

#include "automation/shared_text.h"

#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace forms {
namespace {

using automation::RefPtr;
using automation::TextBlock;
using automation::Variant;

constexpr qsizetype kReusedUpTo = 1024;

// A filter walk upper-cases one value per row and drops it before the next,
// so one block serves them all: when nobody holds the last result any more,
// its memory is written again. A result still held shares the block, so the
// block is then replaced and that result stays as it is. The result holds the
// block through its plain count, so a walk pays no atomic operation for it.
// The walk reaches the block through a plain pointer, a single load; the
// owner that frees it when the thread ends is touched only to replace it.
thread_local TextBlock* t_block = nullptr;

struct BlockOwner {
    RefPtr<TextBlock> block;
    ~BlockOwner() { t_block = nullptr; }
};

[[gnu::noinline]] TextBlock& replaceBlock()
{
    thread_local BlockOwner owner;
    owner.block = TextBlock::make(kReusedUpTo + 1);
    t_block = owner.block.get();
    return *t_block;
}

TextBlock& reusedBlock()
{
    TextBlock* block = t_block;
    if (block && !block->isShared())
        return *block;
    return replaceBlock();
}

// Upper-cases ASCII `in` into `out` and tells whether any unit was not ASCII
// (then `out` is of no use) and whether any was a lower-case letter.
struct AsciiUpper {
    bool ascii;
    bool changed;
};

// One pass with no early exit over the units the vector code leaves.
AsciiUpper upperAsciiTail(const char16_t* in, qsizetype size, char16_t* out)
{
    char16_t units = 0;
    char16_t lower = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = in[i];
        const char16_t isLower = char16_t(c - u'a') < 26 ? 1 : 0;
        units |= c;
        lower |= isLower;
        out[i] = char16_t(c - isLower * (u'a' - u'A'));
    }
    return { units < 0x80, lower != 0 };
}

#if defined(__SSE2__)
// Eight units at a time. A text of eight or more ends with the last eight
// units, overlapping the ones before: writing them twice writes the same.
struct AsciiUpperSse2 {
    __m128i units = _mm_setzero_si128();
    __m128i lower = _mm_setzero_si128();

    void step(const char16_t* in, char16_t* out)
    {
        // c - 'a' below 26 unsigned, biased by 0x8000 for the signed compare.
        const __m128i bias = _mm_set1_epi16(static_cast<short>(0x8000));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i offset = _mm_xor_si128(_mm_sub_epi16(c, _mm_set1_epi16(u'a')), bias);
        const __m128i isLower = _mm_cmplt_epi16(offset, _mm_xor_si128(_mm_set1_epi16(26), bias));
        units = _mm_or_si128(units, c);
        lower = _mm_or_si128(lower, isLower);
        const __m128i caseBit = _mm_and_si128(isLower, _mm_set1_epi16(u'a' - u'A'));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_sub_epi16(c, caseBit));
    }
};

AsciiUpper upperAscii(const char16_t* in, qsizetype size, char16_t* out)
{
    if (size < 8)
        return upperAsciiTail(in, size, out);
    AsciiUpperSse2 vector;
    for (qsizetype i = 0; i + 8 < size; i += 8)
        vector.step(in + i, out + i);
    vector.step(in + size - 8, out + size - 8);
    const __m128i high = _mm_and_si128(vector.units, _mm_set1_epi16(static_cast<short>(0xFF80)));
    return { _mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF,
        _mm_movemask_epi8(vector.lower) != 0 };
}
#else
AsciiUpper upperAscii(const char16_t* in, qsizetype size, char16_t* out)
{
    return upperAsciiTail(in, size, out);
}
#endif

// Most values the filter meets are plain ASCII, where upper-casing is a
// table-free subtraction; Qt's Unicode tables take everything else. Text with
// no lower-case letter is returned as it is, shared, not copied.
inline Variant toUpper(const Variant& value)
{
    const QStringView text = value.stringRef();
    const qsizetype size = text.size();
    if (size > kReusedUpTo) {
        // Long texts get a string of their own.
        QString own(size, Qt::Uninitialized);
        const AsciiUpper result = upperAscii(text.utf16(), size, reinterpret_cast<char16_t*>(own.data()));
        if (!result.ascii)
            return text.toString().toUpper();
        return result.changed ? Variant(std::move(own)) : value;
    }
    TextBlock& block = reusedBlock();
    char16_t* out = block.data();
    const AsciiUpper result = upperAscii(text.utf16(), size, out);
    if (!result.ascii)
        return text.toString().toUpper();
    if (!result.changed)
        return value;
    out[size] = u'\0';
    return automation::SharedText(RefPtr<const TextBlock>::retain(&block), out, size);
}

} // namespace

Variant UCase(const Variant& value)
{
    if (value.isNull())
        return Variant::null();
    if (value.isString())
        return toUpper(value);
    return toUpper(Variant(value.toString()));
}

} // namespace forms
