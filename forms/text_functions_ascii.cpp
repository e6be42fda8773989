#include "forms/text_functions_ascii.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace forms {
namespace {

// A unit as UTF-16: a Latin-1 byte is its own code point.
char16_t unitOf(char16_t unit)
{
    return unit;
}
char16_t unitOf(char byte)
{
    return static_cast<unsigned char>(byte);
}

// One pass with no early exit over a text too short for a vector.
template <typename Unit> AsciiUpper upperAsciiTail(const Unit* in, qsizetype size, char16_t* out)
{
    char16_t units = 0;
    char16_t lower = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = unitOf(in[i]);
        const char16_t isLower = char16_t(c - u'a') < 26 ? 1 : 0;
        units |= c;
        lower |= isLower;
        out[i] = char16_t(c - isLower * (u'a' - u'A'));
    }
    return { units < 0x80, lower != 0 };
}

#if defined(__x86_64__)
// A unit c is a small letter when c - 'a' is below 26 unsigned; adding
// 0x8000 - 'a' gives that difference with its top bit flipped, which a
// signed compare against 0x8000 + 26 then answers in one step.
constexpr short kLowerBias = static_cast<short>(0x8000 - u'a');
constexpr short kLowerLimit = static_cast<short>(0x8000 + 26);
constexpr short kCaseBit = u'a' - u'A';
constexpr short kBeyondAscii = static_cast<short>(0xFF80);
// The same test a byte at a time.
constexpr char kLowerByteBias = static_cast<char>(0x80 - 'a');
constexpr char kLowerByteLimit = static_cast<char>(0x80 + 26);

// Eight units a step (SSE2, always there on x86-64). A text of eight or
// more ends with its last eight units, overlapping the ones before: writing
// them twice writes the same.
struct Sse2Upper {
    __m128i units = _mm_setzero_si128();
    __m128i lower = _mm_setzero_si128();

    void step(const char16_t* in, char16_t* out)
    {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i isLower
            = _mm_cmplt_epi16(_mm_add_epi16(c, _mm_set1_epi16(kLowerBias)), _mm_set1_epi16(kLowerLimit));
        units = _mm_or_si128(units, c);
        lower = _mm_or_si128(lower, isLower);
        const __m128i caseBit = _mm_and_si128(isLower, _mm_set1_epi16(kCaseBit));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_sub_epi16(c, caseBit));
    }
};

AsciiUpper sse2UpperAscii(const char16_t* in, qsizetype size, char16_t* out)
{
    Sse2Upper vector;
    for (qsizetype i = 0; i + 8 < size; i += 8)
        vector.step(in + i, out + i);
    vector.step(in + size - 8, out + size - 8);
    const __m128i high = _mm_and_si128(vector.units, _mm_set1_epi16(kBeyondAscii));
    return { _mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF,
        _mm_movemask_epi8(vector.lower) != 0 };
}

// Latin-1 bytes, widened to units as they are written: sixteen a step, or
// eight for a text shorter than sixteen; a text ends with its last group,
// overlapping the ones before, as above.
struct Sse2Latin1Upper {
    __m128i bytes = _mm_setzero_si128();
    __m128i lower = _mm_setzero_si128();

    // The bytes of `c` upper-cased, each bit of `used` a byte to count.
    __m128i upper(__m128i c, __m128i used)
    {
        const __m128i isLower = _mm_and_si128(used,
            _mm_cmplt_epi8(_mm_add_epi8(c, _mm_set1_epi8(kLowerByteBias)), _mm_set1_epi8(kLowerByteLimit)));
        bytes = _mm_or_si128(bytes, _mm_and_si128(c, used));
        lower = _mm_or_si128(lower, isLower);
        return _mm_sub_epi8(c, _mm_and_si128(isLower, _mm_set1_epi8(static_cast<char>(kCaseBit))));
    }
    void step16(const char* in, char16_t* out)
    {
        const __m128i u = upper(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), _mm_set1_epi8(-1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(u, _mm_setzero_si128()));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(u, _mm_setzero_si128()));
    }
    void step8(const char* in, char16_t* out)
    {
        const __m128i u = upper(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in)), _mm_set_epi64x(0, -1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(u, _mm_setzero_si128()));
    }
    [[nodiscard]] AsciiUpper result() const
    {
        return { _mm_movemask_epi8(bytes) == 0, _mm_movemask_epi8(lower) != 0 };
    }
};

AsciiUpper sse2UpperLatin1(const char* in, qsizetype size, char16_t* out)
{
    Sse2Latin1Upper vector;
    if (size < 16) {
        vector.step8(in, out);
        vector.step8(in + size - 8, out + size - 8);
        return vector.result();
    }
    for (qsizetype i = 0; i + 16 < size; i += 16)
        vector.step16(in + i, out + i);
    vector.step16(in + size - 16, out + size - 16);
    return vector.result();
}

// Sixteen units a step where the CPU has AVX2, so that most names take one
// or two. Built for AVX2 by its attribute, and called only where the CPU has it.
[[gnu::target("avx2")]] inline void avx2UpperStep(
    const char16_t* in, char16_t* out, __m256i& units, __m256i& lower)
{
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    const __m256i isLower = _mm256_cmpgt_epi16(
        _mm256_set1_epi16(kLowerLimit), _mm256_add_epi16(c, _mm256_set1_epi16(kLowerBias)));
    units = _mm256_or_si256(units, c);
    lower = _mm256_or_si256(lower, isLower);
    const __m256i caseBit = _mm256_and_si256(isLower, _mm256_set1_epi16(kCaseBit));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_sub_epi16(c, caseBit));
}

[[gnu::target("avx2")]] AsciiUpper avx2UpperAscii(const char16_t* in, qsizetype size, char16_t* out)
{
    __m256i units = _mm256_setzero_si256();
    __m256i lower = _mm256_setzero_si256();
    for (qsizetype i = 0; i + 16 < size; i += 16)
        avx2UpperStep(in + i, out + i, units, lower);
    avx2UpperStep(in + size - 16, out + size - 16, units, lower);
    return { _mm256_testz_si256(units, _mm256_set1_epi16(kBeyondAscii)) != 0,
        _mm256_testz_si256(lower, lower) == 0 };
}

// Asked once, before any text is upper-cased.
const bool kHasAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif

} // namespace

AsciiUpper upperAscii(const char16_t* in, qsizetype size, char16_t* out)
{
#if defined(__x86_64__)
    if (size >= 16 && kHasAvx2)
        return avx2UpperAscii(in, size, out);
    if (size >= 8)
        return sse2UpperAscii(in, size, out);
#endif
    return upperAsciiTail(in, size, out);
}

AsciiUpper upperLatin1(const char* in, qsizetype size, char16_t* out)
{
#if defined(__x86_64__)
    if (size >= 8)
        return sse2UpperLatin1(in, size, out);
#endif
    return upperAsciiTail(in, size, out);
}

} // namespace forms
