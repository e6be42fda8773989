// Patterns and filter texts as long as the box holds, each beside the
// one-character search over the same records in the same run:
//   LongCell/<case>       Custom Code or Grid FilterText over one cell of 100 million units,
//                         "yyy…", "yzyz…", "yyy…" with an "x" here and there or one
//                         emoji, or "y" and an emoji in turn
//   LongCellPeer/<method> the same method with a text of one character, one pass over the cell
//   Walk1M/<case>         Custom Code over a million sample records, a pattern of 32,767 characters
//   Walk1MPeer/<case>     the same walk with the pattern's one-character form
//   MixedPiece/<case>     Like's search of a long mixed piece over a million units (a tenth
//                         as many of emoji in turn), 64 starts at a time, on one thread
//   MixedPieceShiftAnd/<case> the same by Shift-And, a word a step for every 64 tokens
//
//   bench_long_patterns --benchmark_filter=Walk1M

#include "automation/late_bound.h"
#include "bench/bench_app.h"
#include "bench/goals.h"
#include "bench/scale_data.h"
#include "form1/form1_probe.h"
#include "forms/like_program.h"
#include "report/contract.h"

#include <QLocale>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {
namespace {

using automation::Dispatch;
using automation::RefPtr;
using namespace Qt::Literals::StringLiterals;
namespace contract = report::contract;

constexpr qsizetype kCellUnits = 100'000'000;
constexpr qsizetype kBoxLimit = 32'767;

enum class Method { CustomCode, FilterText };
enum class Cell { Ys, YZs, SparseXs, YsOneEmoji, YEmojis, Letters };

struct Case {
    const char* name;
    Method method;
    QString text;
    Cell cell = Cell::Ys;
};

// Long pieces that mix letters with "?", "#" and lists, as long as the box holds.
QString questionsThenZ()
{
    return QStringLiteral("y?").repeated(kBoxLimit / 2) + u'z';
}
QString lettersAndDigits()
{
    return QStringLiteral("y#").repeated(kBoxLimit / 2) + u'y';
}
QString listsThenZ()
{
    return QStringLiteral("[xy]").repeated(kBoxLimit / 4) + u'z';
}

// Letters of more kinds than the piece has 64ths, each before a "?".
QString manyLettersThenZ()
{
    QString text;
    for (qsizetype i = 0; i < kBoxLimit / 2; ++i)
        text += QChar(char16_t(0x4E00 + i % 2'000)) + u'?';
    return text + u'z';
}

// Thousands of lists, no two alike, each holding "y", "x" and a letter of its own.
QString distinctLists(qsizetype count, QStringView between = {})
{
    QString text;
    for (qsizetype i = 0; i < count; ++i)
        text += u"[xy"_s + QChar(char16_t(0x4E00 + i)) + u']' + between.toString();
    return text;
}
QString distinctListsThenZ()
{
    return distinctLists(6'000) + u'z';
}
// Thousands of lists, no two alike, each leaving out one letter of the
// alphabet in turn: over letters in no order, a start outlives some two
// dozen of them, and only the lists can end it.
QString listsEachWithoutALetter()
{
    QString text;
    for (qsizetype i = 0; i < 6'000; ++i)
        text += u"[!"_s + QChar(char16_t(u'a' + i % 26)) + QChar(char16_t(0x4E00 + i)) + u']';
    return text;
}
QString distinctListsAndDigits()
{
    return distinctLists(5'000, u"#") + u'y';
}
// "y" and an emoji in turn, as much as the box holds, then "z".
QString ysAndEmojisThenZ()
{
    return u"y\U0001F600"_s.repeated((kBoxLimit - 1) / 3) + u'z';
}

QString cutPaste()
{
    return (u"zz"_s + u"y\U0001F600"_s.repeated(kBoxLimit / 3)).first(kBoxLimit);
}

// Every start of the cell begins a near miss of these.
const std::vector<Case>& longCellCases()
{
    static const std::vector<Case> cases {
        { "custom_y1000z", Method::CustomCode, QString(1'000, u'y') + u'z' },
        { "custom_longest_yz", Method::CustomCode, QString(kBoxLimit - 1, u'y') + u'z' },
        { "custom_longest_zy", Method::CustomCode, u'z' + QString(kBoxLimit - 1, u'y') },
        { "filtertext_longest_yz", Method::FilterText, QString(kBoxLimit - 1, u'y') + u'z' },
        { "filtertext_longest_zy", Method::FilterText, u'z' + QString(kBoxLimit - 1, u'y') },
        { "filtertext_longest_beyond_ascii", Method::FilterText, QString(kBoxLimit - 1, u'y') + u'\u00E9' },
        { "custom_questions_then_z", Method::CustomCode, questionsThenZ() },
        { "custom_letters_and_digits", Method::CustomCode, lettersAndDigits() },
        { "custom_lists_then_z", Method::CustomCode, listsThenZ() },
        { "custom_questions_then_z_over_yz", Method::CustomCode, questionsThenZ(), Cell::YZs },
        { "custom_letters_and_digits_over_yz", Method::CustomCode, lettersAndDigits(), Cell::YZs },
        { "custom_lists_then_z_over_yz", Method::CustomCode, listsThenZ(), Cell::YZs },
        { "custom_many_letters_then_z", Method::CustomCode, manyLettersThenZ() },
        { "custom_questions_over_sparse_x", Method::CustomCode,
            QStringLiteral("y?").repeated(kBoxLimit / 2) + u'y', Cell::SparseXs },
        { "custom_questions_then_z_one_emoji", Method::CustomCode, questionsThenZ(), Cell::YsOneEmoji },
        { "custom_letters_and_digits_one_emoji", Method::CustomCode, lettersAndDigits(), Cell::YsOneEmoji },
        { "custom_lists_then_z_one_emoji", Method::CustomCode, listsThenZ(), Cell::YsOneEmoji },
        { "custom_questions_then_z_over_y_emoji", Method::CustomCode, questionsThenZ(), Cell::YEmojis },
        { "custom_lists_then_z_over_y_emoji", Method::CustomCode, listsThenZ(), Cell::YEmojis },
        { "custom_distinct_lists_then_z", Method::CustomCode, distinctListsThenZ() },
        { "custom_distinct_lists_and_digits", Method::CustomCode, distinctListsAndDigits() },
        { "custom_lists_each_without_a_letter_over_letters", Method::CustomCode, listsEachWithoutALetter(),
            Cell::Letters },
        { "custom_distinct_lists_then_z_over_yz", Method::CustomCode, distinctListsThenZ(), Cell::YZs },
        { "custom_distinct_lists_then_z_over_y_emoji", Method::CustomCode, distinctListsThenZ(),
            Cell::YEmojis },
        { "custom_ranges_over_y_emoji", Method::CustomCode,
            QStringLiteral("[x-y]?").repeated(kBoxLimit / 6) + u"[!y]"_s, Cell::YEmojis },
        // What the box keeps of a longer paste of "zz" and "y😀": its last pair cut in half.
        { "filtertext_cut_paste_over_y_emoji", Method::FilterText, cutPaste(), Cell::YEmojis },
        { "custom_cut_paste_over_y_emoji", Method::CustomCode, cutPaste(), Cell::YEmojis },
        { "filtertext_longest_yz_one_emoji", Method::FilterText, QString(kBoxLimit - 1, u'y') + u'z',
            Cell::YsOneEmoji },
        { "filtertext_longest_over_y_emoji", Method::FilterText, ysAndEmojisThenZ(), Cell::YEmojis },
        { "filtertext_longest_ending_in_half_a_pair", Method::FilterText,
            QString(kBoxLimit - 1, u'y') + QChar(u'\xD83D') },
        { "filtertext_longest_starting_with_half_a_pair", Method::FilterText,
            QChar(u'\xDE00') + QString(kBoxLimit - 1, u'y') },
    };
    return cases;
}

struct WalkCase {
    const char* name;
    QString longest;
    QString one;
};

// Of the box's length, though no name is that long; each beside its one-character form.
const std::vector<WalkCase>& walkCases()
{
    static const std::vector<WalkCase> cases {
        { "questions", QString(kBoxLimit, u'?'), QStringLiteral("?") },
        { "lists", QStringLiteral("[a-z]").repeated(kBoxLimit / 5), QStringLiteral("[a-z]") },
        { "letters", QString(kBoxLimit, u'a'), QStringLiteral("a") },
        { "questions_then_z", questionsThenZ(), QStringLiteral("z") },
        { "letters_and_digits", lettersAndDigits(), QStringLiteral("#") },
        { "lists_then_z", listsThenZ(), QStringLiteral("[xy]") },
    };
    return cases;
}

// The grids, made at the first benchmark that needs each; main's, so they go
// before the application does.
// "yyy…", "yzyz…", "yyy…" with an "x" every 999 units, which ends the
// starts of a block of 64 each at a place of its own, "yyy…" with one emoji
// in its middle, or "y" and an emoji in turn.
QString cellText(Cell cell, qsizetype units)
{
    if (cell == Cell::YZs)
        return QStringLiteral("yz").repeated(units / 2);
    if (cell == Cell::YEmojis)
        return u"y\U0001F600"_s.repeated(units / 3);
    if (cell == Cell::YsOneEmoji)
        return QString(units / 2 - 1, u'y') + u"\U0001F600"_s + QString(units / 2 - 1, u'y');
    if (cell == Cell::Letters) {
        // The same letters in no order at every run, from a fixed linear congruence.
        QString text(units, Qt::Uninitialized);
        std::uint32_t state = 1;
        for (QChar& unit : text) {
            state = state * 1'664'525u + 1'013'904'223u;
            unit = QChar(char16_t(u'a' + (state >> 16) % 26));
        }
        return text;
    }
    QString text(units, u'y');
    for (qsizetype i = 998; cell == Cell::SparseXs && i < units; i += 999)
        text[i] = u'x';
    return text;
}

constexpr std::size_t kCells = 6;

struct LongPatternRun {
    std::array<RefPtr<Dispatch>, kCells> cells; // by Cell
    ScaleDataSet sets;
};

const RefPtr<Dispatch>& longCell(LongPatternRun& run, Cell cell)
{
    RefPtr<Dispatch>& grid = run.cells[std::size_t(cell)];
    if (!grid) {
        const QString text = cellText(cell, kCellUnits);
        grid = loadGrid(
            { QStringLiteral("Notes") }, 1, [&](std::size_t, std::size_t) -> const QString& { return text; });
    }
    return grid;
}

// One search of `text` by `method`, from a grid that shows every record.
double filterOnce(const RefPtr<Dispatch>& grid, Method method, const QString& text)
{
    showAll(*grid);
    const auto started = std::chrono::steady_clock::now();
    if (method == Method::CustomCode) {
        form1::Form1Probe::FilterReport(grid, 0, text);
    } else {
        automation::put(*grid, contract::grid::kFilterText, text);
        automation::call(*grid, contract::grid::kRebuildRows);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void LongCell(benchmark::State& state, LongPatternRun& run)
{
    const Case& c = longCellCases()[std::size_t(state.range(0))];
    const RefPtr<Dispatch>& grid = longCell(run, c.cell);
    for (auto _ : state)
        state.SetIterationTime(filterOnce(grid, c.method, c.text));
    if (rowCount(*grid) != 0)
        state.SkipWithError("the long text was found in the cell");
}

void LongCellPeer(benchmark::State& state, LongPatternRun& run)
{
    const auto method = Method(state.range(0));
    const RefPtr<Dispatch>& grid = longCell(run, Cell(state.range(1)));
    // A character that no cell holds, so the search reads the whole cell.
    for (auto _ : state)
        state.SetIterationTime(filterOnce(grid, method, QStringLiteral("0")));
}

// A million units: fewer starts than Like splits among threads, so both
// searches run on this thread alone.
constexpr qsizetype kPieceUnits = 1'000'000;

// Shift-And over emoji in turn asks every token of the piece about each
// emoji, so its value is a tenth as long, to keep the run short.
qsizetype pieceUnits(const Case& c)
{
    return c.cell == Cell::YEmojis ? kPieceUnits / 10 : kPieceUnits;
}

void mixedPiece(benchmark::State& state, bool byShiftAnd)
{
    const Case& c = longCellCases()[std::size_t(state.range(0))];
    forms::like::Program program = forms::like::compile(u'*' + c.text.toUpper() + u'*', QLocale());
    if (byShiftAnd) {
        for (forms::like::Segment& segment : program.segments)
            segment.blocks.reset();
    }
    const QString value = cellText(c.cell, pieceUnits(c)).toUpper();
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        const bool matched = forms::like::match(program, value);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        if (matched)
            state.SkipWithError("the piece was found in the value");
    }
}

void MixedPiece(benchmark::State& state, LongPatternRun&)
{
    mixedPiece(state, false);
}

void MixedPieceShiftAnd(benchmark::State& state, LongPatternRun&)
{
    mixedPiece(state, true);
}

bool isMixedPiece(const Case& c)
{
    return c.method == Method::CustomCode
        && (c.text.contains(u'?') || c.text.contains(u'#') || c.text.contains(u'['));
}

void walk(benchmark::State& state, LongPatternRun& run, const QString& pattern)
{
    ScaleData& data = run.sets.at(1'000'000);
    for (auto _ : state)
        state.SetIterationTime(filterOnce(data.grid, Method::CustomCode, pattern));
}

void Walk1M(benchmark::State& state, LongPatternRun& run)
{
    walk(state, run, walkCases()[std::size_t(state.range(0))].longest);
}

void Walk1MPeer(benchmark::State& state, LongPatternRun& run)
{
    walk(state, run, walkCases()[std::size_t(state.range(0))].one);
}

void registerAll(LongPatternRun& run)
{
    const auto timed = [](benchmark::internal::Benchmark* benchmark) {
        benchmark->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    };
    for (std::size_t c = 0; c < walkCases().size(); ++c) {
        timed(add("Walk1M", Walk1M, run)->Arg(std::int64_t(c)));
        timed(add("Walk1MPeer", Walk1MPeer, run)->Arg(std::int64_t(c)));
    }
    for (std::size_t c = 0; c < longCellCases().size(); ++c) {
        timed(add("LongCell", LongCell, run)->Arg(std::int64_t(c)));
        if (isMixedPiece(longCellCases()[c])) {
            timed(add("MixedPiece", MixedPiece, run)->Arg(std::int64_t(c)));
            timed(add("MixedPieceShiftAnd", MixedPieceShiftAnd, run)->Arg(std::int64_t(c)));
        }
    }
    for (const Method method : { Method::CustomCode, Method::FilterText }) {
        for (std::size_t cell = 0; cell < kCells; ++cell)
            timed(add("LongCellPeer", LongCellPeer, run)->Args({ std::int64_t(method), std::int64_t(cell) }));
    }
}

void summarise(const MedianReporter& medians, LongPatternRun&)
{
    Goals goals;
    for (std::size_t c = 0; c < walkCases().size(); ++c) {
        const double longest = medians.median("Walk1M/" + std::to_string(c)) * 1e-6;
        const double one = medians.median("Walk1MPeer/" + std::to_string(c)) * 1e-6;
        const double ratio = longest >= 0 && one > 0 ? longest / one : -1;
        std::printf("Custom Code at 1M, %s: %.1f ms with 32,767 characters, %.1f ms with one: %.2fx\n",
            walkCases()[c].name, longest, one, ratio);
        goals.atMost(std::string("long_pattern_1m_") + walkCases()[c].name, ratio, "x one character", 2);
    }
    for (std::size_t c = 0; c < longCellCases().size(); ++c) {
        const Case& cell = longCellCases()[c];
        const double ours = medians.median("LongCell/" + std::to_string(c)) * 1e-6;
        const double one = medians.median("LongCellPeer/" + std::to_string(int(cell.method)) + "/"
                               + std::to_string(int(cell.cell)))
            * 1e-6;
        std::printf("100 MB cell, %s: %.0f ms, %.2fx the one-character search\n", cell.name, ours,
            ours >= 0 && one > 0 ? ours / one : -1);
        goals.atMost(std::string("long_cell_") + cell.name, ours, "ms", 1000);
        if (!isMixedPiece(cell))
            continue;
        const double blocks = medians.median("MixedPiece/" + std::to_string(c)) * 1e-6;
        const double shiftAnd = medians.median("MixedPieceShiftAnd/" + std::to_string(c)) * 1e-6;
        std::printf(
            "  over %lld units on one thread: %.1f ms in blocks of 64 starts, %.1f ms by Shift-And: %.3fx\n",
            static_cast<long long>(pieceUnits(cell)), blocks, shiftAnd,
            blocks >= 0 && shiftAnd > 0 ? blocks / shiftAnd : -1);
    }
    goals.print();
}

} // namespace
} // namespace bench

int main(int argc, char** argv)
{
    return bench::runOffscreen<bench::LongPatternRun>(argc, argv, bench::registerAll, bench::summarise);
}
