#pragma once

// What the start of a file shows about how to read it: the separator, the
// encoding, and the signs of a likely mistake that messages name.
//
//   ReadOptions options = guessReadOptions(u"kunden.csv"_s); // separator ';', Windows-1252
//
// The separator is the candidate (comma, semicolon, tab, "|") that gives the
// same field count, above one, to the most of the first records, outside
// quotes; a tie goes to the earlier, and the comma wins where none splits
// them. A name ending in .tsv or .tab means a tab. The encoding comes from a
// byte order mark (UTF-8, UTF-16 LE or BE), or as data/encoding_guess.h
// says without one. A first line "sep=;", as Excel writes it, sets the
// separator and is passed over. Choices already made are kept as they are.

#include "data/read_options.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace data {

struct LineRules;

/// How many bytes of a file's start the guess looks at for the separator,
/// and for the encoding.
inline constexpr qsizetype kGuessBytes = 64 * 1024;
inline constexpr qsizetype kEncodingGuessBytes = 1024 * 1024;

struct FileGuess {
    /// Every choice made: a separator, and an encoding other than Automatic.
    ReadOptions options;
    /// The file starts with this many bytes of byte order mark, dropped.
    qsizetype byteOrderMark = 0;
    /// The start was ASCII or UTF-8 but no byte order mark said so: the
    /// encoding is UTF-8 only as far as the guess could see.
    bool utf8FromStart = false;
    /// The start is UTF-8 beyond ASCII up to bytes that are not, which are a fault.
    bool utf8BeforeFault = false;
    /// UTF-16 known by its pattern of zero bytes, with no byte order mark.
    bool utf16ByZeros = false;
    /// The first line is Excel's "sep=X", which set the separator and is no record.
    bool separatorLine = false;
    /// The header has one field fewer than the records: the first column
    /// holds the records' names and has no caption.
    bool rowNames = false;
    /// No candidate splits the first records, but this does (a space for
    /// runs of spaces): what a load of one column hints at.
    std::optional<char> unlistedSeparator;
    /// How the first line ends: LF, CRLF or CR; LF for a file of one line.
    QByteArray lineEnd = "\n";
    /// Another candidate splits the first records more evenly than the separator used.
    std::optional<char> otherSeparator;
    /// The records after the first agree on a field count that the first lacks.
    std::optional<qsizetype> countAfterFirst;
    /// The first line starts with "#" and no comment prefix is set.
    bool startsWithHash = false;
};

/// The guess from `start`, the first bytes of the file `path` (all of it
/// when `whole`), keeping what `chosen` fixes. Only the first
/// kEncodingGuessBytes of `start` count.
[[nodiscard]] FileGuess guessFromStart(
    QByteArrayView start, const QString& path, const ReadOptions& chosen, bool whole);

/// The options to read `path` with: those of `chosen`, with each automatic
/// one guessed from the file's start. Raises ReadError when it cannot be opened.
[[nodiscard]] ReadOptions guessReadOptions(const QString& path, const ReadOptions& chosen = {});

/// Whether a file's name calls for tabs: it ends in .tsv or .tab, any case.
[[nodiscard]] bool hasTabName(const QString& path);
/// The separator a file written under `path` takes: a tab for a name that
/// calls for tabs, else a comma.
[[nodiscard]] char separatorForName(const QString& path);
/// `prefix` as bytes of a text read in `encoding`, which the parser compares lines with.
[[nodiscard]] QByteArray encodedPrefix(const QString& prefix, Encoding encoding);
/// The lines the parser passes over and the comment lines of a read by `guess`.
[[nodiscard]] LineRules lineRules(const FileGuess& guess);
/// The separator named in an Excel "sep=X" first line of `text`, if it has one.
[[nodiscard]] std::optional<char> separatorLineOf(QByteArrayView text);

} // namespace data
