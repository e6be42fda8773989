// What a person is shown holds no control character: each is escaped, and
// text without one is passed on as it is.

#include "forms/shown_text.h"

#include "tests/support/printers.h"

#include <gtest/gtest.h>

namespace forms {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(ShownText, EscapesEveryControlCharacterAndNothingElse)
{
    const struct {
        const char* name;
        QString text;
        QString shown;
    } cases[] = {
        { "ClearScreen", u"a\x1b[2J.csv"_s, u"a\\x1b[2J.csv"_s },
        { "LineFeed", u"one\ntwo"_s, u"one\\ntwo"_s },
        { "TabAndReturn", u"a\tb\rc"_s, u"a\\tb\\rc"_s },
        { "Nul", QString(QChar(0)) + u'x', u"\\x00x"_s },
        { "Delete", u"\x7f"_s, u"\\x7f"_s },
        { "EightBitCsi", u"\u009b2J"_s, u"\\x9b2J"_s },
        { "EndsInOne", u"name\x07"_s, u"name\\x07"_s },
        { "BackslashStands", u"C:\\x1b"_s, u"C:\\x1b"_s },
        { "LettersBeyondAsciiStand", u"Jürgen — 😀 \u00a0"_s, u"Jürgen — 😀 \u00a0"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(escapeControls(c.text), c.shown);
    }
}

} // namespace
} // namespace forms
