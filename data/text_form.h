#pragma once

// The form a delimited file's text takes on disk, beyond its records: what
// a read found, and what a save over the same file writes again.
//
//   TextForm form { ';', Encoding::Windows1252, "\r\n" };
//   writeCsvFile(path, captions, rows, form); // as a German spreadsheet wrote it

#include "data/read_options.h"

#include <QByteArray>

namespace data {

struct TextForm {
    char separator = ',';
    Encoding encoding = Encoding::Utf8;
    QByteArray lineEnd = "\r\n";
    /// The text starts with a byte order mark.
    bool byteOrderMark = false;
    /// The first line is Excel's "sep=X", naming the separator.
    bool separatorLine = false;

    friend bool operator==(const TextForm&, const TextForm&) = default;
};

} // namespace data
