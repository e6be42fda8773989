#include "data/wide_generator.h"

#include <array>

namespace data {
namespace {

constexpr std::array<const char*, 20> kSyllables {
    "an",
    "ber",
    "cal",
    "den",
    "es",
    "for",
    "gin",
    "har",
    "in",
    "jo",
    "kel",
    "lun",
    "mo",
    "nor",
    "ot",
    "pra",
    "ri",
    "sten",
    "ur",
    "vi",
};

// Letters beyond ASCII, as the words of real files hold them: Latin-1's
// accented letters first, then some of Latin Extended-A.
constexpr std::array<char16_t, 16> kForeignLetters {
    u'é',
    u'ü',
    u'ñ',
    u'ç',
    u'å',
    u'ø',
    u'ß',
    u'Ö',
    u'ł',
    u'ő',
    u'č',
    u'ş',
    u'ž',
    u'Ł',
    u'ę',
    u'ā',
};

constexpr int kForeignInTen = 1;

} // namespace

WideGenerator::WideGenerator(std::uint64_t seed)
    : m_random(seed)
{
}

QStringList WideGenerator::captions()
{
    return { QStringLiteral("Title"), QStringLiteral("Author"), QStringLiteral("Publisher"),
        QStringLiteral("Place"), QStringLiteral("Subject"), QStringLiteral("Series"), QStringLiteral("Notes"),
        QStringLiteral("Shelf") };
}

QStringList WideGenerator::next()
{
    QStringList record;
    record.reserve(kColumns);
    for (int c = 0; c < kColumns; ++c)
        record.append(value());
    return record;
}

std::uint32_t WideGenerator::below(std::uint32_t bound)
{
    return static_cast<std::uint32_t>(m_random() % bound);
}

// Capitalised words of syllables separated by spaces, cut to a length drawn
// evenly from the range; a foreign value has one of its letters replaced.
QString WideGenerator::value()
{
    const int length = kMinLength + static_cast<int>(below(kMaxLength - kMinLength + 1));
    QString text;
    text.reserve(length + 8);
    bool wordStart = true;
    while (text.size() < length) {
        if (!wordStart && below(3) == 0) {
            text += u' ';
            wordStart = true;
            continue;
        }
        const qsizetype start = text.size();
        text += QLatin1String(kSyllables[below(kSyllables.size())]);
        if (wordStart)
            text[start] = text[start].toUpper();
        wordStart = false;
    }
    text.truncate(length);
    if (text.endsWith(u' '))
        text[length - 1] = u'x';
    if (below(10) < kForeignInTen)
        text[below(static_cast<std::uint32_t>(length))]
            = QChar(kForeignLetters[below(kForeignLetters.size())]);
    return text;
}

} // namespace data
