// The sort reads every Latin-1 text of a column widened at once, so each
// view handed out must stay as it was while later texts fill further blocks,
// and a text longer than a block must get one of its own.

#include "report/widened_texts.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <vector>

namespace report {
namespace {

TEST(WidenedTexts, EveryViewKeepsItsTextAcrossBlocksAndLongTexts)
{
    WidenedTexts wide;
    std::vector<QByteArray> texts;
    std::vector<QStringView> views;
    for (int i = 0; i < 12'000; ++i) {
        // Mostly short names, now and then one longer than a block, and Latin-1 beyond ASCII.
        const int length = i % 4'001 == 4'000 ? 70'000 : 1 + i % 23;
        texts.push_back(QByteArray(length, char('a' + i % 26)) + "\xe9");
        views.push_back(wide.widen(QLatin1StringView(texts.back())));
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
        ASSERT_EQ(views[i], QString::fromLatin1(texts[i])) << "text " << i;
}

} // namespace
} // namespace report
