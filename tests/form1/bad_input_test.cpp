// Input no one should type, through the real window: huge pastes, runs of
// wildcards, broken patterns, text beyond the basic plane, control
// characters, a long hammering and a window squeezed to nothing. After each
// the program must be alive and responsive and show the right rows.

#include "tests/form1/window_fixture.h"
#include "tests/support/printers.h"

#include "automation/ref_counted.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count; GCC ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace form1 {
namespace {

using testing::WindowFixture;
using Records = std::vector<int>;
const Records kAll { 1, 2, 3, 4, 5, 6 };
const QString kPatternError = u"Run-time error '93': Invalid pattern string"_qs;

enum class Method { FilterText, Custom };

// What the grid's own filter shows for `text`: every record with an item that
// contains it, ignoring case.
Records containing(const QString& text)
{
    Records records;
    for (int r = 0; r < 6; ++r) {
        const bool passes = std::any_of(testing::kSampleRecords[r].begin(), testing::kSampleRecords[r].end(),
            [&](const QString& item) { return item.contains(text, Qt::CaseInsensitive); });
        if (passes)
            records.push_back(r + 1);
    }
    return records;
}

struct BadInput {
    const char* name;
    Method method;
    std::function<void(WindowFixture&)> enter;
    // The rows the custom filter leaves; the grid's own filter is computed from the text.
    Records customShows = {};
    bool patternError = false;
};

void pasteThenRelease(WindowFixture& fixture, const QString& text)
{
    fixture.paste(text);
    fixture.key(Qt::Key_Shift);
}

const BadInput kBadInputs[] = {
    { "Paste1MBFilterText", Method::FilterText,
        [](WindowFixture& f) { pasteThenRelease(f, QString(1 << 20, u'e')); } },
    { "Paste1MBCustom", Method::Custom, [](WindowFixture& f) { pasteThenRelease(f, QString(1 << 20, u'e')); },
        {} },
    { "Stars100000FilterText", Method::FilterText,
        [](WindowFixture& f) { pasteThenRelease(f, QString(100000, u'*')); } },
    { "Stars100000Custom", Method::Custom,
        [](WindowFixture& f) { pasteThenRelease(f, QString(100000, u'*')); }, kAll },
    { "BracketsTypedFilterText", Method::FilterText, [](WindowFixture& f) { f.type(QString(60, u'[')); } },
    { "BracketsTypedCustom", Method::Custom, [](WindowFixture& f) { f.type(QString(60, u'[')); }, kAll,
        true },
    { "SurrogatePairsCustom", Method::Custom, [](WindowFixture& f) { pasteThenRelease(f, u"😀𝄞"_qs); }, {} },
    { "SurrogatePairIsOneCharacter", Method::Custom, [](WindowFixture& f) { pasteThenRelease(f, u"n😀?"_qs); },
        {} },
    { "CombiningMarksFilterText", Method::FilterText,
        [](WindowFixture& f) { pasteThenRelease(f, u"e\u0301\u0308"_qs); } },
    { "CombiningMarksCustom", Method::Custom, [](WindowFixture& f) { pasteThenRelease(f, u"e\u0301"_qs); },
        {} },
    { "RightToLeftFilterText", Method::FilterText,
        [](WindowFixture& f) { pasteThenRelease(f, u"\u202Eשלום\u202C"_qs); } },
    { "RightToLeftCustom", Method::Custom, [](WindowFixture& f) { pasteThenRelease(f, u"مرحبا"_qs); }, {} },
    { "ControlCharactersFilterText", Method::FilterText,
        [](WindowFixture& f) { pasteThenRelease(f, u"\t\u0001\u001b\u007f\u200b"_qs); } },
    { "ControlCharactersCustom", Method::Custom,
        [](WindowFixture& f) { pasteThenRelease(f, QString(u"a\u0000\u0007\u001b"_qs)); }, {} },
};

// The window still answers: back to the grid's own filter with an empty text
// box, every record shows again.
void expectResponsive(WindowFixture& fixture)
{
    fixture.reset();
    fixture.clickOption(0);
    QTest::keyClick(fixture.text1(), Qt::Key_A, Qt::ControlModifier);
    fixture.key(Qt::Key_Backspace);
    EXPECT_TRUE(fixture.text1()->text().isEmpty());
    EXPECT_EQ(fixture.shownRecords(), kAll);
    EXPECT_TRUE(fixture.window().form().errorText().isEmpty())
        << fixture.window().form().errorText().toStdString();
}

TEST(BadInput, LeavesTheWindowAliveShowingTheRightRows)
{
    for (const BadInput& c : kBadInputs) {
        SCOPED_TRACE(c.name);
        WindowFixture fixture;
        const std::int64_t baseline = automation::RefCounted::liveObjects();
        if (c.method == Method::Custom)
            fixture.clickOption(1);
        c.enter(fixture);
        const Records expected
            = c.method == Method::Custom ? c.customShows : containing(fixture.text1()->text());
        EXPECT_EQ(fixture.shownRecords(), expected);
        EXPECT_EQ(fixture.window().form().errorText(), c.patternError ? kPatternError : QString());
        EXPECT_EQ(automation::RefCounted::liveObjects(), baseline);
        expectResponsive(fixture);
    }
}

// The bytes the heap holds for live allocations. Under AddressSanitizer,
// which keeps freed blocks in quarantine, its own allocator's count.
std::size_t heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

TEST(BadInput, TenThousandKeyReleasesKeepMemoryStable)
{
    WindowFixture fixture;
    fixture.clickOption(1);
    const std::int64_t baseline = automation::RefCounted::liveObjects();
    const auto hammer = [&](int releases) {
        // "e" narrows, Backspace leaves it; Reset now and then gives the filter rows to walk.
        for (int i = 0; i < releases; i += 2) {
            fixture.type(u"e"_qs);
            fixture.key(Qt::Key_Backspace);
            if (i % 200 == 0)
                fixture.reset();
        }
    };
    hammer(2000); // lets the caches and the allocator settle
    const std::size_t settled = heapInUse();
    hammer(10000);
    EXPECT_EQ(automation::RefCounted::liveObjects(), baseline);
    // A leak of a hundred bytes per release would show as a megabyte here.
    const auto grown = static_cast<std::int64_t>(heapInUse()) - static_cast<std::int64_t>(settled);
    EXPECT_LT(grown, 1 << 20) << "the heap grew by " << grown << " bytes over 10,000 key releases";
    EXPECT_TRUE(fixture.window().form().errorText().isEmpty());
    expectResponsive(fixture);
}

TEST(BadInput, ZeroSizeThenMinimisedAndRestored)
{
    WindowFixture fixture;
    QWidget* frame = fixture.window().form().window();
    const auto expectNoError = [&](const char* step) {
        EXPECT_TRUE(fixture.window().form().errorText().isEmpty())
            << step << ": " << fixture.window().form().errorText().toStdString();
    };
    // Smaller than the band first, then nothing at all; the frame may keep a
    // minimum size of its own, and the grid still fills what is left below the band.
    const int band = fixture.window().form().twips().toPixels(500);
    for (const QSize size : { QSize(30, 30), QSize(0, 0) }) {
        frame->resize(size);
        QApplication::processEvents();
        expectNoError("squeezed");
        EXPECT_EQ(
            fixture.grid()->height(), std::max(0, fixture.window().form().clientArea()->height() - band));
    }
    frame->showMinimized();
    QApplication::processEvents();
    expectNoError("minimised");
    frame->showNormal();
    QApplication::processEvents();
    expectNoError("restored");
    frame->resize(700, 300);
    QApplication::processEvents();
    EXPECT_TRUE(fixture.window().form().errorText().isEmpty())
        << fixture.window().form().errorText().toStdString();
    EXPECT_EQ(fixture.grid()->width(), fixture.window().form().clientArea()->width());
    EXPECT_EQ(fixture.shownRecords(), kAll);
    fixture.type(u"a"_qs);
    EXPECT_EQ(fixture.shownRecords(), containing(u"a"_qs));
    expectResponsive(fixture);
}

} // namespace
} // namespace form1
