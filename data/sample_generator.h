#pragma once

// Seeded records shaped like the window's sample report, for big grids.
//
//   data::SampleGenerator generator;          // the default seed
//   data::SampleRecord record = generator.next();
//   // record.name "Wexlin, Moradi", record.age "47", record.birth "03-11-1971"
//
// The same seed gives the same records on every run and machine, so a
// benchmark, a test and `filterdemo --generate N` can agree on what they hold.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <random>

namespace data {

/// One generated record, its fields in column order.
struct SampleRecord {
    QString name; // "Surname, Given": 10 to 25 characters, mixed case, with ", "
    QString age; // two digits
    QString birth; // dd-mm-yyyy
};

class SampleGenerator {
public:
    static constexpr std::uint64_t kDefaultSeed = 20261224;

    explicit SampleGenerator(std::uint64_t seed = kDefaultSeed);

    /// The column captions of generated records: "Name", "Age", "Birth".
    [[nodiscard]] static QStringList captions();

    /// The next record of the sequence.
    [[nodiscard]] SampleRecord next();

private:
    [[nodiscard]] std::uint32_t below(std::uint32_t bound);
    /// Appends a capitalised word of `length` letters made of syllables.
    void appendWord(QString& text, int length);
    [[nodiscard]] QString name();

    std::mt19937_64 m_random;
};

} // namespace data
