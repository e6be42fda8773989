#include "report/ascii_collation.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>

namespace report {
namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The tables made so far, by locale name. A table, once made, never changes
// or goes, so a pointer to it stays good without the lock; only finding and
// making one takes the lock, whichever thread asks.
struct MadeTables {
    std::mutex mutex;
    std::map<QString, std::unique_ptr<AsciiCollation>> tables;
};

MadeTables& madeTables()
{
    static MadeTables made;
    return made;
}

} // namespace

QCollator textCollator()
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

const AsciiCollation* AsciiCollation::forDefaultLocale()
{
    MadeTables& made = madeTables();
    const QString locale = QLocale().name();
    const std::lock_guard lock(made.mutex);
    if (const auto found = made.tables.find(locale); found != made.tables.end())
        return found->second.get();

    const QCollator collator = textCollator();
    auto table = std::unique_ptr<AsciiCollation>(new AsciiCollation);
    // Sort keys decide what the collator ignores: QCollator::compare puts an
    // empty string first without asking the collator, so it never finds a
    // character equal to nothing.
    const QCollatorSortKey nothing = collator.sortKey(QString());
    std::vector<char16_t> significant;
    for (char16_t c = 0; c < 128; ++c) {
        if (collator.sortKey(QString(QChar(c))).compare(nothing) != 0)
            significant.push_back(c);
    }
    std::stable_sort(significant.begin(), significant.end(),
        [&](char16_t a, char16_t b) { return collator.compare(QStringView(&a, 1), QStringView(&b, 1)) < 0; });
    std::uint8_t rank = 0;
    for (std::size_t i = 0; i < significant.size(); ++i) {
        if (i == 0
            || collator.compare(QStringView(&significant[i - 1], 1), QStringView(&significant[i], 1)) < 0)
            ++rank;
        table->m_rank[significant[i]] = rank;
    }
    if (!table->digitsAreContiguous() || !table->agreesWithCollator())
        table.reset();
    return made.tables.emplace(locale, std::move(table)).first->second.get();
}

bool AsciiCollation::agreesWithCollator() const
{
    // Every string of two ASCII characters, in the collator's order; the
    // table must order each neighbouring pair the same way, ties included.
    const QCollator collator = textCollator();
    std::vector<QString> pairs;
    pairs.reserve(128 * 128);
    for (char16_t a = 0; a < 128; ++a) {
        for (char16_t b = 0; b < 128; ++b)
            pairs.push_back(QString(QChar(a)) + QChar(b));
    }
    std::vector<QCollatorSortKey> keys;
    keys.reserve(pairs.size());
    for (const QString& pair : pairs)
        keys.push_back(collator.sortKey(pair));
    std::vector<std::size_t> order(pairs.size());
    std::iota(order.begin(), order.end(), std::size_t { 0 });
    std::sort(order.begin(), order.end(),
        [&](std::size_t a, std::size_t b) { return keys[a].compare(keys[b]) < 0; });
    const auto sign = [](int value) { return (value > 0) - (value < 0); };
    for (std::size_t i = 1; i < order.size(); ++i) {
        const std::size_t a = order[i - 1];
        const std::size_t b = order[i];
        if (sign(keys[a].compare(keys[b])) != sign(compare(pairs[a], pairs[b])))
            return false;
    }
    return true;
}

bool AsciiCollation::digitsAreContiguous() const
{
    // A prefix lets its first digit stand for the whole run, which orders
    // right against other characters only if no other character ranks among
    // the digits.
    const std::uint8_t lowest = m_rank[u'0'];
    const std::uint8_t highest = m_rank[u'9'];
    for (char16_t c = 0; c < 128; ++c) {
        const bool digit = isDigit(QChar(c));
        if (digit != (m_rank[c] >= lowest && m_rank[c] <= highest) || (digit && m_rank[c] == 0))
            return false;
    }
    return lowest != 0 && highest - lowest == 9;
}

bool AsciiCollation::covers(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

bool AsciiCollation::covers(QLatin1StringView text)
{
    return QtPrivate::isAscii(text);
}

namespace {

// A text's unit as a character code, for a text in either form.
char16_t unitAt(QStringView text, qsizetype i)
{
    return text[i].unicode();
}
char16_t unitAt(QLatin1StringView text, qsizetype i)
{
    return static_cast<unsigned char>(text[i].toLatin1());
}

// As numbers: leading zeros do not count, a longer run is larger.
template <typename A, typename B> int compareDigitRuns(A a, qsizetype& i, B b, qsizetype& j)
{
    while (i < a.size() && unitAt(a, i) == u'0')
        ++i;
    while (j < b.size() && unitAt(b, j) == u'0')
        ++j;
    const qsizetype aStart = i;
    const qsizetype bStart = j;
    while (i < a.size() && isDigit(unitAt(a, i)))
        ++i;
    while (j < b.size() && isDigit(unitAt(b, j)))
        ++j;
    if (i - aStart != j - bStart)
        return i - aStart < j - bStart ? -1 : 1;
    for (qsizetype k = 0; k < i - aStart; ++k) {
        if (unitAt(a, aStart + k) != unitAt(b, bStart + k))
            return unitAt(a, aStart + k) - unitAt(b, bStart + k);
    }
    return 0;
}

} // namespace

int AsciiCollation::compare(QStringView a, QStringView b) const
{
    return compareAny(a, b);
}

template <typename A, typename B> int AsciiCollation::compareAny(A a, B b) const
{
    qsizetype i = 0;
    qsizetype j = 0;
    for (;;) {
        while (i < a.size() && m_rank[unitAt(a, i)] == 0)
            ++i;
        while (j < b.size() && m_rank[unitAt(b, j)] == 0)
            ++j;
        if (i == a.size() || j == b.size())
            return (i < a.size()) - (j < b.size());
        if (isDigit(unitAt(a, i)) && isDigit(unitAt(b, j))) {
            if (const int byNumber = compareDigitRuns(a, i, b, j))
                return byNumber;
            continue;
        }
        const int difference = int { m_rank[unitAt(a, i)] } - int { m_rank[unitAt(b, j)] };
        if (difference != 0)
            return difference;
        ++i;
        ++j;
    }
}

template int AsciiCollation::compareAny(QStringView, QStringView) const;
template int AsciiCollation::compareAny(QStringView, QLatin1StringView) const;
template int AsciiCollation::compareAny(QLatin1StringView, QStringView) const;
template int AsciiCollation::compareAny(QLatin1StringView, QLatin1StringView) const;

AsciiCollation::Prefix AsciiCollation::prefix(QStringView text, bool* whole) const
{
    // Names share their first syllables often enough that eight characters
    // would leave many ties to the full comparison. A run of digits goes in
    // as compare() reads it: a digit's rank, the count of its digits after
    // any leading zeros, then those digits.
    std::array<std::uint8_t, 32> bytes {};
    std::size_t taken = 0;
    qsizetype i = 0;
    while (i < text.size() && taken < bytes.size()) {
        const std::uint8_t rank = m_rank[text[i].unicode()];
        if (rank == 0) {
            ++i;
            continue;
        }
        if (!isDigit(text[i])) {
            bytes[taken++] = rank;
            ++i;
            continue;
        }
        while (i < text.size() && text[i] == u'0')
            ++i;
        qsizetype end = i;
        while (end < text.size() && isDigit(text[end]))
            ++end;
        bytes[taken++] = m_rank[u'0'];
        // A run too long to count in a byte is left to the full comparison.
        if (end - i > 255 || taken == bytes.size())
            break;
        bytes[taken++] = static_cast<std::uint8_t>(end - i);
        for (; i < end && taken < bytes.size(); ++i)
            bytes[taken++] = m_rank[text[i].unicode()];
        if (i < end)
            break;
    }
    if (whole)
        *whole = i == text.size();
    Prefix packed;
    for (std::size_t k = 0; k < bytes.size(); ++k)
        packed.words[k / 8] |= std::uint64_t { bytes[k] } << (56 - 8 * (k % 8));
    return packed;
}

} // namespace report
