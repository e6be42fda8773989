#include "forms/upper_long_text.h"

#include "forms/text_functions_ascii.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <memory>
#include <type_traits>

namespace forms {

namespace {

// No code point of the Basic Multilingual Plane has a surrogate for its capital.
constexpr char16_t kSpecial = 0xD800;
constexpr qsizetype kPiece = 256;

// By code unit of the Basic Multilingual Plane: its capital where Qt's
// conversion gives one unit, and kSpecial for a surrogate or a letter whose
// capital is longer. Made once, at the first long text beyond ASCII.
const std::array<char16_t, 0x10000>& planeCapitals()
{
    static const std::unique_ptr<const std::array<char16_t, 0x10000>> table = [] {
        auto capitals = std::make_unique<std::array<char16_t, 0x10000>>();
        for (char32_t u = 0; u < 0x10000; ++u) {
            const QString upper = QChar::isSurrogate(u) ? QString() : QString(QChar(char16_t(u))).toUpper();
            (*capitals)[u] = upper.size() == 1 ? upper.front().unicode() : kSpecial;
        }
        return capitals;
    }();
    return *table;
}

// By block of 256 code points beyond the first plane: whether any of them
// has a capital of its own. Most such code points, emoji among them, have
// none, and need no call to Qt's tables.
const std::array<bool, 0x1100>& casedBlocksBeyondThePlane()
{
    static const std::array<bool, 0x1100> blocks = [] {
        std::array<bool, 0x1100> cased {};
        for (char32_t c = 0x10000; c <= 0x10FFFF; ++c)
            cased[c >> 8] = cased[c >> 8] || QChar::toUpper(c) != c;
        return cased;
    }();
    return blocks;
}

AsciiUpper upperPiece(const char16_t* in, qsizetype size, char16_t* out)
{
    return upperAscii(in, size, out);
}
AsciiUpper upperPiece(const char* in, qsizetype size, char16_t* out)
{
    return upperLatin1(in, size, out);
}

// Writes capitals into a string that starts as long as the text, which is
// enough unless a letter's capital is longer than it.
template <typename Unit> class Capitals {
public:
    Capitals(const Unit* text, qsizetype size)
        : m_text(text)
        , m_size(size)
        , m_out(size, Qt::Uninitialized)
        , m_units(reinterpret_cast<char16_t*>(m_out.data()))
        , m_capitals(planeCapitals())
        , m_casedBlocks(casedBlocksBeyondThePlane())
    {
    }

    QString run();

private:
    void writeAscii(qsizetype count, const char16_t* upper);
    qsizetype writeCodePoint(qsizetype at, qsizetype end);
    qsizetype writeUnit(qsizetype at, char16_t unit);
    void write(char16_t unit) { m_units[m_written++] = unit; }
    void grow(qsizetype units);

    const Unit* m_text;
    const qsizetype m_size;
    QString m_out;
    char16_t* m_units; // m_out's
    qsizetype m_written = 0;
    bool m_changed = false; // whether a code point so far had a capital of its own
    const std::array<char16_t, 0x10000>& m_capitals;
    const std::array<bool, 0x1100>& m_casedBlocks;
};

template <typename Unit> QString Capitals<Unit>::run()
{
    qsizetype end = m_size;
    if constexpr (sizeof(Unit) == 2) {
        while (end > 0 && QChar::isHighSurrogate(m_text[end - 1]))
            --end;
    }
    char16_t upper[kPiece];
    for (qsizetype at = 0; at < end;) {
        const qsizetype piece = std::min(kPiece, end - at);
        if (const AsciiUpper ascii = upperPiece(m_text + at, piece, upper); ascii.ascii) {
            writeAscii(piece, upper);
            m_changed = m_changed || ascii.changed;
            at += piece;
            continue;
        }
        for (const qsizetype stop = at + piece; at < stop;)
            at = writeCodePoint(at, end);
    }
    for (qsizetype at = end; at < m_size; ++at)
        write(char16_t(m_text[at]));
    m_out.resize(m_written);
    return std::move(m_out);
}

template <typename Unit> void Capitals<Unit>::writeAscii(qsizetype count, const char16_t* upper)
{
    std::copy_n(upper, count, m_units + m_written);
    m_written += count;
}

// Writes the capital of the code point at `at`, and gives the unit after it.
template <typename Unit> qsizetype Capitals<Unit>::writeCodePoint(qsizetype at, qsizetype end)
{
    const auto unit = char16_t(std::make_unsigned_t<Unit>(m_text[at]));
    if (!QChar::isSurrogate(unit))
        return writeUnit(at, unit);
    if (QChar::isHighSurrogate(unit) && at + 1 < end && QChar::isLowSurrogate(char16_t(m_text[at + 1]))) {
        const char32_t c = QChar::surrogateToUcs4(unit, char16_t(m_text[at + 1]));
        const char32_t capital = m_casedBlocks[c >> 8] ? QChar::toUpper(c) : c;
        m_changed = m_changed || capital != c;
        write(QChar::highSurrogate(capital));
        write(QChar::lowSurrogate(capital));
        return at + 2;
    }
    write(m_changed ? char16_t(QChar::ReplacementCharacter) : unit);
    return at + 1;
}

template <typename Unit> qsizetype Capitals<Unit>::writeUnit(qsizetype at, char16_t unit)
{
    const char16_t capital = m_capitals[unit];
    if (capital != kSpecial) {
        m_changed = m_changed || capital != unit;
        write(capital);
        return at + 1;
    }
    const QString longer = QString(QChar(unit)).toUpper();
    // Room for the capital and, a unit each, for the rest of the text.
    const qsizetype needed = m_written + longer.size() + (m_size - at - 1);
    if (needed > m_out.size())
        grow(std::max(needed, m_out.size() + m_out.size() / 8));
    for (const QChar c : longer)
        write(c.unicode());
    m_changed = true;
    return at + 1;
}

template <typename Unit> void Capitals<Unit>::grow(qsizetype units)
{
    m_out.resize(units);
    m_units = reinterpret_cast<char16_t*>(m_out.data());
}

} // namespace

QString upperLongText(const char16_t* text, qsizetype size)
{
    return Capitals<char16_t>(text, size).run();
}

QString upperLongText(const char* latin1, qsizetype size)
{
    return Capitals<char>(latin1, size).run();
}

} // namespace forms
