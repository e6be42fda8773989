#include "form1/column_widths.h"

#include <algorithm>
#include <cmath>

namespace form1 {
namespace {

// Enough records to see what a column holds, few enough to cost nothing.
constexpr qsizetype kSampledRows = 50;
constexpr double kCharactersPerWidth = 8.0;
// Text is wider than the average character, and a caption needs room
// beside it for the sort indicator.
constexpr qsizetype kRoomCharacters = 2;
constexpr double kWidest = 5.0;
// Past this many characters every column is as wide as one gets, so a value
// is read no further: a value of gigabytes is not walked on the GUI thread.
constexpr auto kWidestCharacters = static_cast<qsizetype>(kWidest * kCharactersPerWidth);

qsizetype shownLength(QStringView text)
{
    const QStringView counted = text.first(std::min(text.size(), kWidestCharacters));
    const auto end
        = std::find_if(counted.begin(), counted.end(), [](QChar c) { return c == u'\n' || c == u'\r'; });
    return end - counted.begin();
}

qsizetype shownLength(const data::RowBlock& block, qsizetype row, qsizetype column)
{
    // A long field is longer than the widest column.
    if (const data::LongField* held = block.longField(row, column))
        return shownLength(held->first(kWidestCharacters));
    return shownLength(block.fieldView(row, column));
}

} // namespace

std::vector<std::int32_t> columnWidths(const QStringList& captions, const data::RowBlock* first)
{
    std::vector<std::int32_t> widths;
    widths.reserve(static_cast<std::size_t>(captions.size()));
    const qsizetype rows = first ? std::min(first->rowCount(), kSampledRows) : 0;
    for (qsizetype column = 0; column < captions.size(); ++column) {
        qsizetype characters = shownLength(captions[column]);
        for (qsizetype row = 0; row < rows && column < first->width; ++row)
            characters = std::max(characters, shownLength(*first, row, column));
        const double share
            = std::clamp(double(characters + kRoomCharacters) / kCharactersPerWidth, 1.0, kWidest);
        widths.push_back(static_cast<std::int32_t>(std::lround(kColumnWidth * share)));
    }
    return widths;
}

} // namespace form1
