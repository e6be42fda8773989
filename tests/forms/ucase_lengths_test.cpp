// UCase's ASCII path works eight or sixteen units at a time and ends with an
// overlapping group, so every length and every position of a unit near the
// edges of the ASCII letters must give what QString::toUpper gives.

#include "forms/text_functions.h"

#include "automation/shared_text.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace forms {
namespace {

using automation::Variant;

TEST(UCaseLengths, EveryUnitAtEveryPlaceOfEveryLength)
{
    // Around 'a' and 'z' and their capitals, the last ASCII unit, the first
    // beyond it, one that folds to ASCII and a lone surrogate.
    const char16_t probes[] = { u'`', u'a', u'z', u'{', u'@', u'A', u'Z', u'[', u'\x7f', u'\x80', u'\xe9',
        u'\xff', u'\x131', u'\x17f', u'\xd83d', u'\0' };
    for (qsizetype size = 1; size <= 40; ++size) {
        for (qsizetype at = 0; at < size; ++at) {
            for (const char16_t probe : probes) {
                QString text(size, u'm');
                text[at] = QChar(probe);
                const Variant upper = UCase(Variant(text));
                ASSERT_EQ(upper.stringRef(), text.toUpper())
                    << "length " << size << ", unit " << int(probe) << " at " << at;
                ASSERT_EQ(upper.stringRef().utf16()[size], u'\0');
            }
        }
    }
}

TEST(UCaseLengths, LatinOneTextKeptAByteAUnitGivesTheSameAtEveryPlaceOfEveryLength)
{
    // The grid's own form of most text: the bytes are upper-cased and widened
    // in one pass, eight at a time, so the edges of the letters, the first
    // byte beyond ASCII and the letters that change length or leave Latin-1
    // (the sharp s, the y with diaeresis, the micro sign) go through both paths.
    const char probes[]
        = { '`', 'a', 'z', '{', '@', 'A', 'Z', '[', '\x7f', '\x80', '\xb5', '\xdf', '\xe9', '\xff' };
    for (qsizetype size = 1; size <= 1100; size += size < 40 ? 1 : 353) {
        for (qsizetype at = 0; at < size; at += size < 40 ? 1 : 97) {
            for (const char probe : probes) {
                QByteArray bytes(size, 'm');
                bytes[at] = probe;
                auto block = automation::TextBlock::makeBytes(size);
                std::copy_n(bytes.constData(), size, block->bytes());
                const Variant value = automation::SharedText::latin1(block, block->bytes(), size);
                const QString expected = QString::fromLatin1(bytes).toUpper();
                const Variant upper = UCase(value);
                ASSERT_EQ(upper.stringRef(), expected)
                    << "length " << size << ", byte " << int(uchar(probe)) << " at " << at;
                ASSERT_EQ(upper.stringRef().utf16()[expected.size()], u'\0');
            }
        }
    }
}

TEST(UCaseLengths, SharedInputWithNoLowerCaseIsReturnedShared)
{
    const QString text = QStringLiteral("HOLLICK, BRANDT 1968");
    auto block = automation::TextBlock::make(text.size() + 1);
    std::copy_n(text.utf16(), text.size() + 1, block->data());
    const Variant value = automation::SharedText(block, block->data(), text.size());
    const Variant upper = UCase(value);
    EXPECT_EQ(upper.stringRef().utf16(), block->data());
    EXPECT_EQ(block->referenceCount(), 3);
}

TEST(UCaseLengths, HeldResultBlocksAreNotWrittenAgain)
{
    const Variant first = UCase(Variant(QStringLiteral("walk on")));
    const QString out = UCase(Variant(QStringLiteral("second"))).toString();
    const Variant third = UCase(Variant(QStringLiteral("third value")));
    EXPECT_EQ(first.toString(), QStringLiteral("WALK ON"));
    EXPECT_EQ(out, QStringLiteral("SECOND")); // held only as a QString
    EXPECT_EQ(third.toString(), QStringLiteral("THIRD VALUE"));
}

} // namespace
} // namespace forms
