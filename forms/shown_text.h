#pragma once

// Text on its way to a person: the status line, a window's title, a line on
// standard error. A control character in it, from a file's name or from
// what a file holds, is shown escaped, so that none can move the terminal's
// cursor, clear its screen or split one message into two lines.
//
//   forms::escapeControls(u"a\x1b[2J\n.csv"_s);   // u"a\\x1b[2J\\n.csv"
//
// Tab, line feed and carriage return read as \t, \n and \r; every other
// control character, C0, DEL and C1, as \x and two hex digits. Everything
// else, a backslash too, stands as it is.

#include <QString>

namespace forms {

/// `text` with every control character escaped; the same string when it has none.
[[nodiscard]] QString escapeControls(const QString& text);

} // namespace forms
