// The view's highlighting of matches, told by a marker object through the
// contract: every occurrence under FilterText, a span under Custom Code,
// nothing for an empty text, and only what a cut cell shows. Also the grid's
// members that the window's comparison reads.

#include "report/match_marks.h"
#include "tests/report/view_fixture.h"

#include "report/cell_text.h"
#include "report/grid_colors.h"

#include <QApplication>
#include <QImage>
#include <QItemSelectionModel>
#include <QScopeGuard>

#include <map>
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

struct ThemeCase {
    const char* name;
    QColor base, text, highlight, visited;
};

void PrintTo(const ThemeCase& c, std::ostream* os)
{
    *os << c.name;
}

const ThemeCase kThemes[] = {
    { "light", QColor(255, 255, 255), QColor(0, 0, 0), QColor(48, 140, 198), QColor(255, 0, 255) },
    { "dark", QColor(30, 30, 30), QColor(230, 230, 230), QColor(42, 130, 218), QColor(170, 120, 255) },
    { "dark_pale_links", QColor(35, 38, 41), QColor(252, 252, 252), QColor(61, 174, 233),
        QColor(155, 89, 182) },
};

class MarkColors : public ::testing::TestWithParam<ThemeCase> { };

TEST_P(MarkColors, KeepTheThemesTextReadableAndTellTheMethodsApart)
{
    const ThemeCase& c = GetParam();
    QPalette palette;
    palette.setColor(QPalette::Base, c.base);
    palette.setColor(QPalette::Text, c.text);
    palette.setColor(QPalette::Highlight, c.highlight);
    palette.setColor(QPalette::LinkVisited, c.visited);
    const QColor filterText = markColor(palette, MarkKind::FilterText, c.base);
    const QColor customCode = markColor(palette, MarkKind::CustomCode, c.base);
    EXPECT_GE(contrastRatio(filterText, c.text), 4.5);
    EXPECT_GE(contrastRatio(customCode, c.text), 4.5);
    EXPECT_NE(filterText, customCode);
    EXPECT_NE(filterText, c.base);
}

INSTANTIATE_TEST_SUITE_P(Themes, MarkColors, ::testing::ValuesIn(kThemes),
    [](const ::testing::TestParamInfo<ThemeCase>& info) { return std::string(info.param.name); });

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

// A marked cell draws its own text over the tints; it must stand where the
// style puts every unmarked cell's, not a pixel above or below it.
TEST_F(MarkedView, AMarkedCellsTextStandsWhereItsUnmarkedTextStood)
{
    const QRect cell = view().visualRect(tableModel().index(0, 0));
    // Past the tint of the first character, to the cell's end.
    const QRect beyondTheSpan = cell.adjusted(20, 0, 0, 0);
    const auto grabbed = [&] {
        return view().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(beyondTheSpan);
    };
    const QImage plain = grabbed();
    m_marker->method = marker::MarkMethod::Span;
    m_marker->span = 0 << 16 | 1;
    ASSERT_GT(markedPixels(MarkKind::CustomCode), 0);
    EXPECT_EQ(grabbed(), plain);
}

// On a selected row a tint would vanish into the selection's colour, so the
// span is framed in the selected text's colour: a column of that colour
// running the text's whole height, which no glyph is.
TEST_F(MarkedView, ASelectedRowFramesItsMarks)
{
    const QModelIndex first = tableModel().index(0, 0);
    view().selectionModel()->select(first, QItemSelectionModel::Select);
    const QRect cell = view().visualRect(first).adjusted(0, 2, 0, -2);
    const auto framedColumns = [&] {
        const QImage image = view().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb frame = view().palette().color(QPalette::HighlightedText).rgb();
        int columns = 0;
        for (int x = cell.left(); x <= cell.right(); ++x) {
            bool whole = true;
            for (int y = cell.top(); y <= cell.bottom() && whole; ++y)
                whole = image.pixel(x, y) == frame;
            columns += whole;
        }
        return columns;
    };
    EXPECT_EQ(framedColumns(), 0) << "an unmarked selected cell shows a frame";
    for (const marker::MarkMethod method :
        { marker::MarkMethod::EveryOccurrence, marker::MarkMethod::Span }) {
        m_marker->method = method;
        m_marker->text = u"son"_qs;
        m_marker->span = 3 << 16 | 3;
        EXPECT_EQ(framedColumns(), 2) << "method " << int(method);
    }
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

// A dark desktop palette, on the application or on the grid's view alone,
// must not reach a marked cell: its text stays dark on the grid's light
// cells, inside the tint and beside it.
struct DarkCase {
    const char* name;
    marker::MarkMethod method;
    bool onApplication;
};

void PrintTo(const DarkCase& c, std::ostream* os)
{
    *os << c.name;
}

const DarkCase kDarkCases[] = {
    { "filter_text_dark_application", marker::MarkMethod::EveryOccurrence, true },
    { "filter_text_dark_view", marker::MarkMethod::EveryOccurrence, false },
    { "custom_code_dark_application", marker::MarkMethod::Span, true },
    { "custom_code_dark_view", marker::MarkMethod::Span, false },
};

class MarkedCellOnDarkPalette : public MarkedView, public ::testing::WithParamInterface<DarkCase> {
protected:
    // The colour other than `background` that covers most of `cell`: the tint.
    static QColor tintIn(const QImage& image, const QRect& cell, const QColor& background)
    {
        std::map<QRgb, int> counts;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                ++counts[image.pixel(x, y)];
        counts.erase(background.rgb());
        const auto most = std::max_element(
            counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        return most == counts.end() ? background : QColor(most->first);
    }
};

TEST_P(MarkedCellOnDarkPalette, TextReadsOnTheTintAndOnTheCell)
{
    const DarkCase& c = GetParam();
    const QPalette before = QApplication::palette();
    const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });
    if (c.onApplication)
        QApplication::setPalette(darkDesktopPalette());
    else
        view().setPalette(darkDesktopPalette());
    QApplication::processEvents();
    ASSERT_EQ(view().palette().color(QPalette::Text), QColor(235, 235, 235))
        << "the palette did not reach the view";
    // "son" of "Person 002": marked text with plain text on both sides.
    m_marker->method = c.method;
    m_marker->text = u"son"_qs;
    m_marker->span = 3 << 16 | 3;
    const QImage image = view().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);

    // Row 2: neither current nor shaded, so only the cell's own colours show.
    const QRect cell = view().visualRect(tableModel().index(2, 0)).adjusted(2, 2, -2, -2);
    const QColor background = image.pixelColor(cell.right(), cell.center().y());
    const RefPtr<automation::Dispatch> appearance
        = getObject(grid(), contract::grid::kAppearance, contract::kIidAppearance);
    const QColor grids = colorFromPacked(get(*appearance, contract::appearance::kBackgroundColor).toInt32());
    ASSERT_EQ(background, grids) << "the cell is not on the grid's own background";
    const QColor tint = tintIn(image, cell, background);
    ASSERT_NE(tint, background) << "nothing was marked";

    // A pixel column that shows the tint lies in the span, any other beside it.
    double onTint = 1;
    double onCell = 1;
    for (int x = cell.left(); x <= cell.right(); ++x) {
        bool tinted = false;
        for (int y = cell.top(); y <= cell.bottom() && !tinted; ++y)
            tinted = image.pixelColor(x, y) == tint;
        double& best = tinted ? onTint : onCell;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            best = std::max(best, contrastRatio(image.pixelColor(x, y), tinted ? tint : background));
    }
    EXPECT_GE(onTint, 4.5) << "the marked text does not read on its tint";
    EXPECT_GE(onCell, 4.5) << "the text beside the mark does not read on the cell";
}

INSTANTIATE_TEST_SUITE_P(Cases, MarkedCellOnDarkPalette, ::testing::ValuesIn(kDarkCases),
    [](const ::testing::TestParamInfo<DarkCase>& info) { return std::string(info.param.name); });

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
