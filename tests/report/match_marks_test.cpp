// The view's highlighting of matches, told by a marker object through the
// contract: every occurrence under FilterText, a span under Custom Code,
// nothing for an empty text, and only what a cut cell shows. Also the grid's
// members that the window's comparison reads.

#include "report/match_marks.h"
#include "tests/report/view_fixture.h"

#include "report/cell_text.h"

#include <QImage>

#include <ostream>

namespace report::test {
namespace {

using automation::Arguments;
using automation::Boolean;
using automation::DispId;
using automation::InvokeKind;
using automation::RefPtr;
using automation::Variant;
namespace marker = contract::marker;

struct OccurrenceCase {
    const char* name;
    const char16_t* needle;
    const char16_t* text;
    std::vector<MarkSpan> spans;
};

void PrintTo(const OccurrenceCase& c, std::ostream* os)
{
    *os << c.name;
}

const OccurrenceCase kOccurrences[] = {
    { "each_in_any_case", u"an", u"Anna and Hannah", { { 0, 2 }, { 5, 2 }, { 10, 2 } } },
    { "not_overlapping", u"aa", u"aaaa", { { 0, 2 }, { 2, 2 } } },
    { "wildcards_are_plain", u"?", u"Dazoza, ?", { { 8, 1 } } },
    { "none", u"zz", u"Hollick", {} },
    { "empty_needle", u"", u"Hollick", {} },
};

class Occurrences : public ::testing::TestWithParam<OccurrenceCase> { };

TEST_P(Occurrences, FollowTheFilterTextRule)
{
    const OccurrenceCase& c = GetParam();
    EXPECT_EQ(occurrencesOf(c.needle, c.text), c.spans);
}

INSTANTIATE_TEST_SUITE_P(Cases, Occurrences, ::testing::ValuesIn(kOccurrences),
    [](const ::testing::TestParamInfo<OccurrenceCase>& info) { return std::string(info.param.name); });

// A marker as the window's would be, marking what it is told, and noting
// the longest text the view asked it about.
class FakeMarker final : public automation::Dispatch {
public:
    Variant invoke(DispId id, InvokeKind, Arguments args) override
    {
        switch (id) {
        case marker::kMethod: return static_cast<std::int16_t>(method);
        case marker::kText: return text;
        case marker::kItem: return std::int32_t { 0 };
        case marker::kSpan: longestAsked = std::max(longestAsked, args[0].toString().size()); return span;
        case marker::kWhy: return QStringLiteral("why");
        default: return {};
        }
    }
    marker::MarkMethod method = marker::MarkMethod::None;
    QString text;
    std::int32_t span = -1;
    qsizetype longestAsked = 0;
};

class MarkedView : public ViewFixture {
protected:
    void SetUp() override
    {
        loadPeople(3);
        showView(400, 200);
        put(grid(), contract::grid::kMatchMarker, Variant(RefPtr<automation::Dispatch>(m_marker)));
    }
    void releaseAll() override
    {
        m_marker = nullptr;
        ViewFixture::releaseAll();
    }
    /// The pixels of the view painted in `kind`'s mark colour.
    int markedPixels(MarkKind kind)
    {
        const QImage image = view().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb mark = markColor(view().palette(), kind, view().palette().color(QPalette::Base)).rgb();
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) == mark;
        }
        return count;
    }

    RefPtr<FakeMarker> m_marker = automation::makeRef<FakeMarker>();
};

TEST_F(MarkedView, FilterTextMarksEveryOccurrenceAndAnEmptyTextNothing)
{
    m_marker->method = marker::MarkMethod::EveryOccurrence;
    m_marker->text = u"Person"_qs;
    EXPECT_GT(markedPixels(MarkKind::FilterText), 0);
    m_marker->text.clear();
    EXPECT_EQ(markedPixels(MarkKind::FilterText), 0);
    m_marker->method = marker::MarkMethod::None;
    m_marker->text = u"Person"_qs;
    EXPECT_EQ(markedPixels(MarkKind::FilterText), 0);
}

TEST_F(MarkedView, CustomCodeMarksTheSpanItIsGivenInItsColour)
{
    m_marker->method = marker::MarkMethod::Span;
    m_marker->span = 0 << 16 | 6;
    EXPECT_GT(markedPixels(MarkKind::CustomCode), 0);
    EXPECT_EQ(markedPixels(MarkKind::FilterText), 0);
    m_marker->span = -1;
    EXPECT_EQ(markedPixels(MarkKind::CustomCode), 0);
}

TEST_F(MarkedView, CutCellMarksOnlyWhatItShows)
{
    const RefPtr<automation::Dispatch> records
        = getObject(grid(), contract::grid::kRecords, contract::kIidRecords);
    const Variant record = call(*records, contract::records::kAdd);
    callByName(record, contract::record::kAddItem, { QString(1500, u'x') + u"hit"_qs });
    call(grid(), contract::grid::kRebuildRows);
    filterBy(u"hit"_qs);
    m_marker->method = marker::MarkMethod::EveryOccurrence;
    m_marker->text = u"hit"_qs;
    EXPECT_EQ(markedPixels(MarkKind::FilterText), 0); // "hit" lies beyond the 1,000 shown
    m_marker->method = marker::MarkMethod::Span;
    m_marker->span = 0 << 16 | 3;
    (void)markedPixels(MarkKind::CustomCode);
    EXPECT_EQ(m_marker->longestAsked, kShownLength);
}

TEST_F(MarkedView, RowToolTipAddsWhatTheMarkerSays)
{
    EXPECT_EQ(tableModel().index(0, 0).data(Qt::ToolTipRole).toString(), u"why"_qs);
}

TEST_F(ViewFixture, GridAnswersTheComparisonsQuestions)
{
    loadPeople(20);
    const RefPtr<automation::Dispatch> records
        = getObject(grid(), contract::grid::kRecords, contract::kIidRecords);
    put(*getObject(*records, contract::records::kRecord, contract::kIidRecord, { std::int32_t { 17 } }),
        contract::record::kVisible, Boolean::False);
    filterBy(u"Person 01"_qs); // rows: 10 to 19 but 17

    // Every record holding the text, hidden or not.
    const contract::RecordBitmap holding(
        call(grid(), contract::grid::kRecordsHolding, { u"n 01"_qs }).toString());
    const contract::RecordBitmap visible(get(grid(), contract::grid::kVisibleRecords).toString());
    for (std::size_t r = 0; r < 20; ++r) {
        EXPECT_EQ(holding.has(r), r >= 10) << r;
        EXPECT_EQ(visible.has(r), r != 17) << r;
    }
    const RefPtr<automation::Dispatch> record12
        = getObject(*records, contract::records::kRecord, contract::kIidRecord, { std::int32_t { 12 } });
    EXPECT_EQ(
        call(*record12, contract::record::kHoldsText, { u"SON 012"_qs, std::int32_t { 0 } }).toBoolean(),
        Boolean::True);
    EXPECT_EQ(call(*record12, contract::record::kHoldsText, { u"013"_qs, std::int32_t { -1 } }).toBoolean(),
        Boolean::False);

    // A shown record becomes the current row; a hidden one is refused.
    EXPECT_EQ(call(grid(), contract::grid::kShowRecord, { std::int32_t { 12 } }).toBoolean(), Boolean::True);
    EXPECT_EQ(get(grid(), contract::grid::kCurrentRecord).toInt32(), 12);
    EXPECT_EQ(view().currentIndex().data().toString(), u"Person 012"_qs);
    EXPECT_EQ(call(grid(), contract::grid::kShowRecord, { std::int32_t { 17 } }).toBoolean(), Boolean::False);
    EXPECT_EQ(get(grid(), contract::grid::kCurrentRecord).toInt32(), 12);
    // A rebuild that takes the current row's record away moves the current row off it.
    put(*record12, contract::record::kVisible, Boolean::False);
    call(grid(), contract::grid::kRebuildRows);
    EXPECT_NE(get(grid(), contract::grid::kCurrentRecord).toInt32(), 12);
}

} // namespace
} // namespace report::test
