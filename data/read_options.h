#pragma once

// How to read a delimited file: its separator and encoding, lines to pass
// over, and what its first record is. Every choice may be left automatic, for
// guessReadOptions() (data/read_guess.h) to find from the file itself.
//
//   ReadOptions options;              // all automatic, as a plain open reads
//   options.separator = ';';
//   options.header = HeaderLine::None; // captions "Column 1", "Column 2", …
//   readCsvFile(u"kunden.csv"_s, sink, options);

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace data {

enum class Encoding {
    Automatic,
    Utf8,
    Utf16LittleEndian,
    Utf16BigEndian,
    Windows1252,
    Iso8859_15,
    Windows1250,
    Windows1251,
    Koi8R,
    EucJp,
    ShiftJis,
    Gb18030,
    Big5,
    EucKr,
};

/// How the reader takes an encoding's bytes: as they are (UTF-8), a field
/// at a time from 8-bit text whose ASCII bytes are ASCII, or converted to
/// UTF-8 a chunk at a time, for encodings whose characters may hold bytes
/// that look like separators or quotes.
enum class EncodingForm { Utf8, SingleByte, Converted };

enum class HeaderLine { First, None };

/// What a row with more fields than the header does.
enum class LongerRows { Refuse, AddColumns };

struct ReadOptions {
    /// The byte that separates fields, or nothing to find it from the file
    /// (a name ending in .tsv or .tab means a tab).
    std::optional<char> separator;
    Encoding encoding = Encoding::Automatic;
    /// Lines passed over at the start, counted as an editor counts them.
    int skipLines = 0;
    /// Lines that start with this, between records, are comments; empty for none.
    QString commentPrefix;
    HeaderLine header = HeaderLine::First;
    LongerRows longerRows = LongerRows::Refuse;

    friend bool operator==(const ReadOptions&, const ReadOptions&) = default;
};

/// The separators a file is searched for, in the order they win a tie.
inline constexpr char kSeparatorCandidates[] = { ',', ';', '\t', '|' };

/// The name an encoding goes by in messages and on the command line:
/// "UTF-8", "Windows-1252"…; "automatic" for Automatic.
[[nodiscard]] QString encodingName(Encoding encoding);
/// The encoding a name given on the command line means, any case; nothing
/// for a name the reader does not know.
[[nodiscard]] std::optional<Encoding> encodingNamed(const QString& name);
/// The names encodingNamed() knows, one for each encoding.
[[nodiscard]] QStringList encodingNames();
/// Every encoding but Automatic, in the order a person is offered them.
[[nodiscard]] QList<Encoding> knownEncodings();
[[nodiscard]] EncodingForm encodingForm(Encoding encoding);
/// The name QStringDecoder and QStringEncoder know `encoding` by.
[[nodiscard]] const char* converterName(Encoding encoding);
/// The encoding a charset name such as uchardet gives ("SHIFT_JIS",
/// "ISO-8859-1") reads as; nothing for one the reader does not take.
[[nodiscard]] std::optional<Encoding> encodingForCharset(QByteArrayView charset);

/// Whether `separator` can separate fields: a printable ASCII character or a
/// tab, but not the quote, which encloses fields.
[[nodiscard]] bool isUsableSeparator(char separator);
/// A separator as messages show it: "tab", or the character in quotes.
[[nodiscard]] QString separatorName(char separator);

/// The caption of column `number`, counted from 1, when a file gives none.
[[nodiscard]] QString numberedCaption(qsizetype number);

} // namespace data
