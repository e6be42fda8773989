#pragma once

// Seeded records shaped like real files rather than like the sample: eight
// columns of free text, each value 20 to 120 characters, about one value in
// ten holding letters beyond ASCII (accented Latin, some beyond Latin-1).
//
//   data::WideGenerator generator;            // the default seed
//   QStringList record = generator.next();    // eight values, in column order
//
// The same seed gives the same records on every run and machine.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <random>

namespace data {

class WideGenerator {
public:
    static constexpr std::uint64_t kDefaultSeed = 20261225;
    static constexpr int kColumns = 8;
    static constexpr int kMinLength = 20;
    static constexpr int kMaxLength = 120;

    explicit WideGenerator(std::uint64_t seed = kDefaultSeed);

    /// The column captions: "Title", "Author", ... eight in all.
    [[nodiscard]] static QStringList captions();

    /// The next record of the sequence.
    [[nodiscard]] QStringList next();

private:
    [[nodiscard]] std::uint32_t below(std::uint32_t bound);
    [[nodiscard]] QString value();

    std::mt19937_64 m_random;
};

} // namespace data
