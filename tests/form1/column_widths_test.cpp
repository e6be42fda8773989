// A loaded file's starting widths: the sample's 250 for short columns, more
// for wider captions or values, within five times that; and on a real
// window a 200-column file is readable, sideways.

#include "form1/column_widths.h"
#include "tests/form1/load_fixture.h"
#include "tests/support/printers.h"

#include <QHeaderView>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

namespace form1::testing {
namespace {

TEST(ColumnWidths, FromCaptionsAndTheFirstRecords)
{
    data::RowBlock block(4);
    block.append({ u"1"_qs, u"Hollick, Brandt"_qs, QString(500, u'x'), u"short\nsecond line is long"_qs });
    block.append({ u"22"_qs, u"Ann"_qs, u""_qs, u"tiny"_qs });
    const QStringList captions = { u"Id"_qs, u"Name"_qs, u"Notes"_qs, u"A caption of 23 letters"_qs };
    EXPECT_EQ(columnWidths(captions, &block), (std::vector<std::int32_t> { 250, 531, 1250, 781 }));
    EXPECT_EQ(columnWidths(captions, nullptr), (std::vector<std::int32_t> { 250, 250, 250, 781 }));
}

TEST(ColumnWidths, AValueIsReadNoFurtherThanCanWidenItsColumn)
{
    // A value of gigabytes is measured on the GUI thread as the first block
    // comes: all of it past a page of 'x' lies in memory that may not be read.
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* memory = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    auto unmap = qScopeGuard([&] { munmap(memory, 2 * page); });
    auto* units = static_cast<char16_t*>(memory);
    const auto readable = static_cast<qsizetype>(page / sizeof(char16_t));
    std::fill_n(units, readable, u'x');
    ASSERT_EQ(mprotect(static_cast<char*>(memory) + page, page, PROT_NONE), 0);
    data::RowBlock block(1);
    block.text = QString::fromRawData(reinterpret_cast<const QChar*>(units), 2 * readable);
    block.ends.push_back(std::uint32_t(2 * readable));
    EXPECT_EQ(columnWidths({ u"Value"_qs }, &block), std::vector<std::int32_t> { 1250 });
}

TEST(ColumnWidths, TwoHundredColumnsScrollSideways)
{
    LoadFixture fixture;
    QByteArray csv;
    for (int c = 0; c < 200; ++c)
        csv += (c ? "," : "") + QByteArray("region_") + QByteArray::number(c);
    csv += '\n';
    for (int r = 0; r < 20; ++r) {
        for (int c = 0; c < 200; ++c)
            csv += (c ? "," : "") + QByteArray::number(r * 1000 + c);
        csv += '\n';
    }
    fixture.load(fixture.write(u"wide.csv"_qs, csv));
    QApplication::processEvents();
    auto* view = qobject_cast<QTableView*>(fixture.grid());
    ASSERT_NE(view, nullptr);
    const QHeaderView& header = *view->horizontalHeader();
    ASSERT_EQ(header.count(), 200);
    const int eight = 8 * view->fontMetrics().averageCharWidth();
    // A caption of ten characters ("region_100" on) asks for room for ten,
    // so the columns go past the view rather than down to their minimum.
    const int ten = 10 * view->fontMetrics().averageCharWidth();
    for (int c = 0; c < 200; ++c) {
        ASSERT_GE(header.sectionSize(c), eight) << "column " << c;
        if (c >= 100) {
            ASSERT_GE(header.sectionSize(c), ten) << "column " << c;
        }
    }
    EXPECT_GT(header.length(), view->viewport()->width());
    EXPECT_TRUE(QTest::qWaitFor([view] { return view->horizontalScrollBar()->isVisible(); }, 1000));
    // The last column can be scrolled to and shows its values.
    view->scrollTo(view->model()->index(0, 199));
    EXPECT_GE(header.sectionViewportPosition(199), 0);
    EXPECT_LE(header.sectionViewportPosition(199) + header.sectionSize(199), view->viewport()->width());
}

} // namespace
} // namespace form1::testing
