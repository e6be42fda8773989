// What the grid's view shows the eye and a screen reader: its cells' colours
// under a dark desktop theme, and its cells and headers in Qt's
// accessibility interface. Everything goes through the real view, offscreen.

#include "automation/late_bound.h"
#include "report/contract.h"
#include "report/grid_colors.h"
#include "tests/report/sample_report.h"
#include "tests/report/view_fixture.h"
#include "tests/support/printers.h"

#include <QAccessible>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>

namespace report {
namespace {

using namespace automation;

class ViewLookTest : public test::ViewFixture { };

// --- Colours ------------------------------------------------------------------

struct LookCase {
    const char* name;
    std::int32_t background; // member 18, 0x00BBGGRR
    bool shading; // member 38
    std::int32_t padX = 4; // member 7, the sample's
    std::int32_t padY = 2; // member 53, the sample's
};
void PrintTo(const LookCase& c, std::ostream* os)
{
    *os << c.name;
}

class LookFixture : public test::ViewFixture {
protected:
    // The sample report in `look`, its first record's first item marked 3.
    void showSample(const LookCase& look)
    {
        test::loadSampleReport(grid());
        const RefPtr<Dispatch> appearance
            = getObject(grid(), contract::grid::kAppearance, contract::kIidAppearance);
        put(*appearance, contract::appearance::kBackgroundColor, look.background);
        put(*appearance, contract::appearance::kAlternateRowShading,
            look.shading ? Boolean::True : Boolean::False);
        put(*getObject(*test::recordAt(grid(), 0), contract::record::kItem, contract::kIidRecordItem,
                { std::int32_t { 0 } }),
            contract::item::kMark, std::int16_t { 3 });
        put(*appearance, contract::appearance::kCellPaddingX, look.padX);
        put(*appearance, contract::appearance::kCellPaddingY, look.padY);
        call(grid(), contract::grid::kRebuildRows);
        showView(640, 300);
    }

    // The largest contrast of any pixel inside `rect` against the pixel at
    // its top left, which is padding and so background.
    static double textContrast(const QImage& image, const QRect& rect)
    {
        const QColor background = image.pixelColor(rect.topLeft());
        double best = 1;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                best = std::max(best, contrastRatio(image.pixelColor(x, y), background));
        return best;
    }
};

// A dark desktop theme sets the application's palette, here for the whole test.
class DarkPalette : public LookFixture, public ::testing::WithParamInterface<LookCase> {
protected:
    void SetUp() override { QApplication::setPalette(test::darkDesktopPalette()); }
    void TearDown() override
    {
        QApplication::setPalette(m_before);
        LookFixture::TearDown();
    }

private:
    QPalette m_before = QApplication::palette();
};

// The cells' colours are the grid's own, so a dark desktop palette with
// light text must not leave light text on the grid's light cells.
TEST_P(DarkPalette, CellTextReads)
{
    const LookCase& look = GetParam();
    showSample(look);
    const QImage image = view().viewport()->grab().toImage();

    const QColor base = colorFromPacked(look.background);
    const struct {
        const char* name;
        int row;
        QColor background;
    } cells[] = { { "marked", 0, markTint(3) },
        { "alternate", 1, look.shading ? alternateShadeOf(base) : base }, { "plain", 2, base } };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.name);
        const QRect rect = view().visualRect(tableModel().index(c.row, 0)).adjusted(1, 1, -1, -1);
        EXPECT_EQ(image.pixelColor(rect.topLeft()), c.background);
        EXPECT_GE(textContrast(image, rect), 4.5);
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, DarkPalette,
    ::testing::Values(LookCase { "WhiteCells", 0xFFFFFF, false }, LookCase { "WhiteShaded", 0xFFFFFF, true },
        LookCase { "NavyShaded", 0x500000, true }, LookCase { "PaleYellow", 0xC0FFFF, false }),
    [](const auto& info) { return std::string(info.param.name); });

// The "No records match" note stands on the grid's own background, so it
// takes the cells' text colour too, whatever the desktop's palette.
TEST_P(DarkPalette, NoRecordsMatchNoteReads)
{
    const LookCase& look = GetParam();
    showSample(look);
    filterBy(u"no such text"_qs);
    QApplication::processEvents();
    const QLabel* note = view().findChild<QLabel*>();
    ASSERT_TRUE(note != nullptr && note->isVisible());
    const QImage image = view().viewport()->grab().toImage();
    const QRect area = note->geometry();
    EXPECT_EQ(image.pixelColor(area.topLeft()), colorFromPacked(look.background));
    EXPECT_GE(textContrast(image, area.adjusted(0, 0, -1, -1)), 4.5);
}

// The grid's look as a Qt style sheet would give it, drawn by a view of
// its own: the view must show the same pixels, frame, grid lines, padding,
// tint, shading, selection and focus included. The sheet's colours are
// written out, as a designer would pick them: the text black or white,
// whichever reads better, and the shading 8% of the way from the cells'
// colour to the text's.
struct SheetCase {
    LookCase look;
    const char* text;
    const char* shade;
};
void PrintTo(const SheetCase& c, std::ostream* os)
{
    *os << c.look.name;
}

class SheetLook : public LookFixture, public ::testing::WithParamInterface<SheetCase> { };

TEST_P(SheetLook, ShowsTheSamePixels)
{
    const LookCase& look = GetParam().look;
    showSample(look);
    view().setFocus();
    view().selectionModel()->select(tableModel().index(2, 1), QItemSelectionModel::Select);
    view().setCurrentIndex(tableModel().index(4, 2));
    const QImage shown = view().grab().toImage();

    // The sample's grid lines are 1349270.
    const QColor base = colorFromPacked(look.background);
    view().setStyle(nullptr);
    view().setPalette(QPalette());
    view().setAttribute(Qt::WA_SetPalette, false);
    view().setStyleSheet(
        QStringLiteral("QTableView { background-color: %1; alternate-background-color: %2;"
                       " color: %3; gridline-color: %4; } QTableView::item { padding: %5px %6px; }")
            .arg(base.name(), QLatin1String(GetParam().shade), QLatin1String(GetParam().text),
                colorFromPacked(1349270).name())
            .arg(look.padY)
            .arg(look.padX));
    const QImage sheet = view().grab().toImage();
    ASSERT_EQ(shown.size(), sheet.size());
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            differing += shown.pixel(x, y) != sheet.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Looks, SheetLook,
    ::testing::Values(SheetCase { { "WhiteCells", 0xFFFFFF, false }, "#000000", "#ebebeb" },
        SheetCase { { "NavyShaded", 0x500000, true }, "#ffffff", "#14145e" },
        SheetCase { { "WidePadding", 0xC0FFFF, false, 9, 3 }, "#000000", "#ebebb1" },
        SheetCase { { "NoPadding", 0xFFFFFF, true, 0, 0 }, "#000000", "#ebebeb" }),
    [](const auto& info) { return std::string(info.param.look.name); });

// --- Accessibility ------------------------------------------------------------

TEST_F(ViewLookTest, CellsAndHeadersAreAccessible)
{
    test::loadSampleReport(grid());
    showView(640, 300);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&view());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    QAccessibleTableInterface* cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->rowCount(), 6);
    ASSERT_EQ(cells->columnCount(), 3);
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 3; ++column) {
            QAccessibleInterface* item = cells->cellAt(row, column);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->text(QAccessible::Name), cell(row, column)) << "cell " << row << ", " << column;
        }
    }
    EXPECT_EQ(cells->cellAt(3, 0)->text(QAccessible::Name), "Dazoza, ?");

    // The table's own children, which it owns, rather than a cell's
    // columnHeaderCells(), whose header objects Qt never frees.
    QStringList headers;
    for (int i = 0; i < table->childCount(); ++i) {
        QAccessibleInterface* child = table->child(i);
        if (child && child->role() == QAccessible::ColumnHeader)
            headers << child->text(QAccessible::Name);
    }
    EXPECT_EQ(headers, test::columnCaptions(grid()));
}

} // namespace
} // namespace report
