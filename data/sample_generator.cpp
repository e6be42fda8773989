#include "data/sample_generator.h"

#include <array>
#include <iterator>

namespace data {
namespace {

// Syllables that read like names; lengths vary so that names do too.
constexpr std::array<const char*, 24> kSyllables {
    "an",
    "bra",
    "dor",
    "el",
    "fen",
    "gar",
    "hol",
    "is",
    "ja",
    "ken",
    "lo",
    "mar",
    "ne",
    "or",
    "pen",
    "qui",
    "ros",
    "sa",
    "tun",
    "ul",
    "van",
    "wick",
    "xe",
    "zo",
};

constexpr int kMinNameLength = 10;
constexpr int kMaxNameLength = 25;

constexpr char16_t digit(std::uint32_t value)
{
    return static_cast<char16_t>(u'0' + value);
}

QString twoDigits(std::uint32_t value)
{
    const char16_t text[] = { digit(value / 10), digit(value % 10) };
    return QString(reinterpret_cast<const QChar*>(text), 2);
}

} // namespace

SampleGenerator::SampleGenerator(std::uint64_t seed)
    : m_random(seed)
{
}

QStringList SampleGenerator::captions()
{
    return { QStringLiteral("Name"), QStringLiteral("Age"), QStringLiteral("Birth") };
}

SampleRecord SampleGenerator::next()
{
    SampleRecord record;
    record.name = name();
    record.age = twoDigits(10 + below(90));
    const std::uint32_t day = 1 + below(28);
    const std::uint32_t month = 1 + below(12);
    const std::uint32_t year = 1930 + below(90);
    // dd-mm-yyyy written out directly: the generator makes a million records at a time.
    const char16_t birth[] = { digit(day / 10), digit(day % 10), u'-', digit(month / 10), digit(month % 10),
        u'-', digit(year / 1000), digit(year / 100 % 10), digit(year / 10 % 10), digit(year % 10) };
    record.birth = QString(reinterpret_cast<const QChar*>(birth), std::size(birth));
    return record;
}

// Plain modulo keeps the sequence the same on every standard library, which
// std::uniform_int_distribution does not promise; the bias is negligible here.
std::uint32_t SampleGenerator::below(std::uint32_t bound)
{
    return static_cast<std::uint32_t>(m_random() % bound);
}

void SampleGenerator::appendWord(QString& text, int length)
{
    const qsizetype start = text.size();
    while (text.size() - start < length)
        text += QLatin1String(kSyllables[below(kSyllables.size())]);
    text.truncate(start + length);
    text[start] = text[start].toUpper();
}

// "Surname, Given": one in eight given names starts with a lower-case
// particle, as "Teun, van Hemmelen" does.
QString SampleGenerator::name()
{
    const int total = kMinNameLength + static_cast<int>(below(kMaxNameLength - kMinNameLength + 1));
    const int letters = total - 2;
    const int surname = 3 + static_cast<int>(below(static_cast<std::uint32_t>(letters - 5)));
    const int given = letters - surname;
    QString result;
    // Room for the longest syllable past the end: the name takes one allocation.
    result.reserve(total + 4);
    appendWord(result, surname);
    result += QLatin1String(", ");
    if (given >= 6 && below(8) == 0) {
        result += QLatin1String("van ");
        appendWord(result, given - 4);
    } else {
        appendWord(result, given);
    }
    return result;
}

} // namespace data
