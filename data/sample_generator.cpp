#include "data/sample_generator.h"

#include <array>

namespace data {
namespace {

// Syllables that read like names; lengths vary so that names do too.
constexpr std::array<const char*, 24> kSyllables{
    "an", "bra", "dor", "el", "fen", "gar", "hol", "is", "ja", "ken", "lo", "mar",
    "ne", "or", "pen", "qui", "ros", "sa", "tun", "ul", "van", "wick", "xe", "zo",
};

constexpr int kMinNameLength = 10;
constexpr int kMaxNameLength = 25;

} // namespace

SampleGenerator::SampleGenerator(std::uint64_t seed) : m_random(seed) {}

QStringList SampleGenerator::captions()
{
    return {QStringLiteral("Name"), QStringLiteral("Age"), QStringLiteral("Birth")};
}

SampleRecord SampleGenerator::next()
{
    SampleRecord record;
    record.name = name();
    record.age = QString::number(10 + below(90));
    const std::uint32_t day = 1 + below(28);
    const std::uint32_t month = 1 + below(12);
    const std::uint32_t year = 1930 + below(90);
    record.birth = QStringLiteral("%1-%2-%3")
                       .arg(day, 2, 10, QLatin1Char('0'))
                       .arg(month, 2, 10, QLatin1Char('0'))
                       .arg(year);
    return record;
}

// Plain modulo keeps the sequence the same on every standard library, which
// std::uniform_int_distribution does not promise; the bias is negligible here.
std::uint32_t SampleGenerator::below(std::uint32_t bound)
{
    return static_cast<std::uint32_t>(m_random() % bound);
}

QString SampleGenerator::word(int length, bool capitalised)
{
    QString text;
    while (text.size() < length)
        text += QLatin1String(kSyllables[below(kSyllables.size())]);
    text.truncate(length);
    if (capitalised)
        text[0] = text[0].toUpper();
    return text;
}

// "Surname, Given": one in eight given names starts with a lower-case
// particle, as "Teun, van Hemmelen" does.
QString SampleGenerator::name()
{
    const int total = kMinNameLength + static_cast<int>(below(kMaxNameLength - kMinNameLength + 1));
    const int letters = total - 2;
    const int surname = 3 + static_cast<int>(below(static_cast<std::uint32_t>(letters - 5)));
    const int given = letters - surname;
    QString result = word(surname, true) + QLatin1String(", ");
    if (given >= 6 && below(8) == 0)
        return result + QLatin1String("van ") + word(given - 4, true);
    return result + word(given, true);
}

} // namespace data
