// Compiles a pattern and matches a value with it, from fuzzer input:
//
//   printf '*[a-m]?#\nHollick, Brandt' > input; build/fuzz/fuzz_like input
//
// An input is UTF-8 text: the pattern, a newline, then the value. One that
// starts with the byte 0xFF is read as UTF-16 code units instead (little
// endian, lone surrogates and all), split at the first U+000A.
//
// On every input the result must be a match, a non-match or error 93, within
// a number of matcher steps bounded by the pattern times the value. On short
// inputs it must also agree with the reference matcher. Anything else aborts,
// which the fuzzer reports as a finding.

#include "automation/automation_error.h"
#include "forms/like.h"
#include "tests/support/reference_like.h"

#include <QLocale>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// The reference tries every split of the value at each star, so it is asked
// only where that stays quick.
constexpr qsizetype kShortPattern = 8;
constexpr qsizetype kShortValue = 12;

struct Input {
    QString pattern;
    QString value;
};

Input readInput(const std::uint8_t* data, std::size_t size)
{
    QString text;
    if (size > 0 && data[0] == 0xFF) {
        const auto units = static_cast<qsizetype>((size - 1) / 2);
        text.resize(units);
        for (qsizetype i = 0; i < units; ++i)
            text[i] = QChar(static_cast<char16_t>(data[1 + 2 * i] | (data[2 + 2 * i] << 8)));
    } else {
        text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    }
    const qsizetype newline = text.indexOf(u'\n');
    if (newline < 0)
        return { text, QString() };
    return { text.left(newline), text.mid(newline + 1) };
}

[[noreturn]] void fail(const Input& input, const char* what)
{
    std::fprintf(stderr, "fuzz_like: %s\n  pattern '%s'\n  value   '%s'\n", what, qPrintable(input.pattern),
        qPrintable(input.value));
    std::abort();
}

// A match, a non-match or nothing for error 93; any other error aborts.
std::optional<bool> matchOnce(const Input& input, std::size_t& steps)
{
    try {
        const forms::LikePattern pattern(input.pattern);
        return pattern.matches(input.value, steps);
    } catch (const automation::AutomationError& error) {
        if (error.code() != automation::ErrorCode::InvalidPatternString)
            fail(input, qPrintable(u"unexpected run-time error "_qs + QString::number(error.number())));
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The locale the reference's ranges follow and the suites run under.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Input input = readInput(data, size);
    std::size_t steps = 0;
    const std::optional<bool> result = matchOnce(input, steps);

    const std::size_t bound = 4 * static_cast<std::size_t>(input.pattern.size() + 1)
        * static_cast<std::size_t>(input.value.size() + 1);
    if (steps > bound)
        fail(input, "more matcher steps than pattern times value allows");

    if (input.pattern.size() <= kShortPattern && input.value.size() <= kShortValue) {
        const std::optional<bool> expected = testsupport::ReferenceLike::match(input.pattern, input.value);
        if (expected != result)
            fail(input, "disagrees with the reference matcher");
    }
    return 0;
}
