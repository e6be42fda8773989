// Like against its peers: glibc's fnmatch in the C and C.UTF-8 locales and a
// QRegularExpression made from the same wildcard, on the values the filter
// meets, and on the inputs that make backtracking matchers slow. Every peer
// solves the same problem as Like, ignoring case (FNM_CASEFOLD, a
// case-insensitive expression), and its answer is checked against Like's: a
// peer that answers otherwise reports an error and no time. After the runs
// it prints each peer's median time as a multiple of Like's.
//
//   build/release/bench/bench_like [--benchmark_filter=sample]

#include "forms/like.h"

#include "bench/median_reporter.h"

#include <QByteArray>
#include <QLocale>
#include <QRegularExpression>
#include <QString>

#include <benchmark/benchmark.h>
#include <fnmatch.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace Qt::Literals::StringLiterals;

constexpr int kRepetitions = 5;
constexpr double kMinTime = 0.1;

// Like is the compiled pattern's matches(); LikeVariant is the runtime
// function the filter calls, which adds reading and making variants.
enum class Peer { Like, LikeVariant, FnmatchC, FnmatchUtf8, Regex };

const char* peerName(Peer peer)
{
    switch (peer) {
    case Peer::Like: return "Like";
    case Peer::LikeVariant: return "Like(Variant)";
    case Peer::FnmatchC: return "fnmatch(C)";
    case Peer::FnmatchUtf8: return "fnmatch(C.UTF-8)";
    case Peer::Regex: return "QRegularExpression";
    }
    return "";
}

// Labels the run with its answer, or fails it when that differs from Like's.
void check(benchmark::State& state, bool matched, bool likes)
{
    if (matched != likes)
        state.SkipWithError(matched ? "matches where Like does not" : "does not match where Like does");
    else
        state.SetLabel(matched ? "match" : "no match");
}

bool likeMatches(const QString& pattern, const QString& value)
{
    return forms::LikePattern(pattern).matches(value);
}

void measureLike(benchmark::State& state, const QString& pattern, const QString& value)
{
    // Compiled once, as the filter compiles it once for all its rows.
    const forms::LikePattern compiled(pattern);
    bool matched = false;
    for (auto _ : state) {
        matched = compiled.matches(value);
        benchmark::DoNotOptimize(matched);
    }
    state.SetLabel(matched ? "match" : "no match");
}

void measureLikeVariant(benchmark::State& state, const QString& pattern, const QString& value)
{
    const forms::LikePattern compiled(pattern);
    const automation::Variant text(value);
    automation::Variant matched;
    for (auto _ : state) {
        matched = forms::Like(text, compiled);
        benchmark::DoNotOptimize(matched);
    }
    check(state, automation::isTrue(matched.toBoolean()), likeMatches(pattern, value));
}

void measureFnmatch(benchmark::State& state, const char* locale, const QString& pattern, const QString& value)
{
    const QByteArray p = pattern.toUtf8();
    const QByteArray v = value.toUtf8();
    std::setlocale(LC_ALL, locale);
    int result = 0;
    for (auto _ : state) {
        result = fnmatch(p.constData(), v.constData(), FNM_CASEFOLD);
        benchmark::DoNotOptimize(result);
    }
    std::setlocale(LC_ALL, "C");
    check(state, result == 0, likeMatches(pattern, value));
}

void measureRegex(benchmark::State& state, const QString& pattern, const QString& value)
{
    const QRegularExpression regex(
        QRegularExpression::wildcardToRegularExpression(pattern), QRegularExpression::CaseInsensitiveOption);
    regex.optimize();
    bool matched = false;
    for (auto _ : state) {
        matched = regex.match(value).hasMatch();
        benchmark::DoNotOptimize(matched);
    }
    check(state, matched, likeMatches(pattern, value));
}

std::string benchmarkName(const std::string& group, Peer peer, const std::string& inputs)
{
    return group + "/" + peerName(peer) + "/" + inputs;
}

void add(const std::string& group, Peer peer, const std::string& inputs, const QString& pattern,
    const QString& value)
{
    const std::string name = benchmarkName(group, peer, inputs);
    benchmark::internal::Benchmark* b = nullptr;
    switch (peer) {
    case Peer::Like: b = benchmark::RegisterBenchmark(name.c_str(), measureLike, pattern, value); break;
    case Peer::LikeVariant:
        b = benchmark::RegisterBenchmark(name.c_str(), measureLikeVariant, pattern, value);
        break;
    case Peer::FnmatchC:
        b = benchmark::RegisterBenchmark(name.c_str(), measureFnmatch, "C", pattern, value);
        break;
    case Peer::FnmatchUtf8:
        b = benchmark::RegisterBenchmark(name.c_str(), measureFnmatch, "C.UTF-8", pattern, value);
        break;
    case Peer::Regex: b = benchmark::RegisterBenchmark(name.c_str(), measureRegex, pattern, value); break;
    }
    b->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->MinTime(kMinTime);
}

struct SampleCase {
    QString pattern;
    QString value;
    std::string inputs() const { return (pattern + u" ~ "_s + value).toStdString(); }
};

// The patterns the filter builds from typed text, against sample names in
// their own mixed case, so that every matcher has case to fold.
const std::vector<SampleCase>& sampleCases()
{
    static const std::vector<SampleCase> cases = {
        { u"*AN*"_s, u"Hollick, Brandt"_s },
        { u"*AN*"_s, u"Pendry, Tobin"_s },
        { u"*VAN*"_s, u"Teun, van Hemmelen"_s },
        { u"*[?]*"_s, u"Dazoza, ?"_s },
        { u"*, ?*"_s, u"Marwick, Ulysses"_s },
        { u"*A*"_s, u"Some, Member"_s },
    };
    return cases;
}

const Peer kSamplePeers[] = { Peer::Like, Peer::LikeVariant, Peer::FnmatchC, Peer::FnmatchUtf8, Peer::Regex };
const int kStarCounts[] = { 5, 10, 20 };
const int kLengths[] = { 100, 1000, 10000 };
const int kLiteralLengths[] = { 10, 100, 1000 };
constexpr int kLongValue = 10000;

// "*A*A…*A*B" with `stars` stars, and the same with a closing star, which
// makes the last segment a search through the whole value.
QString starPattern(int stars, bool open)
{
    return u"*A"_s.repeated(stars - 1) + u"*B"_s + (open ? u"*"_s : QString());
}

struct StarFamily {
    std::string name;
    bool open;
    QString (*value)(int n);
};

QString letters(int n)
{
    return QString(n, u'A');
}
QString lettersThenBA(int n)
{
    return QString(n - 2, u'A') + u"BA"_s;
}

const std::vector<StarFamily>& starFamilies()
{
    static const std::vector<StarFamily> families = {
        { "*A…*B ~ A^n", false, letters },
        { "*A…*B ~ A^(n-2)BA", false, lettersThenBA },
        { "*A…*B* ~ A^n", true, letters },
        { "*A…*B* ~ A^(n-2)BA", true, lettersThenBA },
    };
    return families;
}

std::string starInputs(const StarFamily& family, int stars, int n)
{
    return family.name + " k=" + std::to_string(stars) + " n=" + std::to_string(n);
}

std::string literalInputs(bool open, int length)
{
    return std::string(open ? "*A^L B* ~ A^10000" : "*A^L B ~ A^10000") + " L=" + std::to_string(length);
}

QString literalPattern(bool open, int length)
{
    return u"*"_s + QString(length, u'A') + u"B"_s + (open ? u"*"_s : QString());
}

void registerAll()
{
    for (const SampleCase& c : sampleCases()) {
        for (const Peer peer : kSamplePeers)
            add("sample", peer, c.inputs(), c.pattern, c.value);
    }
    // Backtracking peers take time exponential in the stars here, so Like runs alone.
    for (const StarFamily& family : starFamilies()) {
        for (const int stars : kStarCounts) {
            for (const int n : kLengths)
                add("stars", Peer::Like, starInputs(family, stars, n), starPattern(stars, family.open),
                    family.value(n));
        }
    }
    for (const bool open : { false, true }) {
        for (const int length : kLiteralLengths) {
            for (const Peer peer : { Peer::Like, Peer::FnmatchC })
                add("literal", peer, literalInputs(open, length), literalPattern(open, length),
                    letters(kLongValue));
        }
    }
}

using bench::MedianReporter;

void printSamples(const MedianReporter& medians)
{
    std::printf("\nSample values, median ns and each peer's time as a multiple of Like's"
                " (in brackets, of Like(Variant)'s):\n");
    std::printf("  %-34s %8s %14s %16s %18s %20s\n", "", "Like", "Like(Variant)", "fnmatch(C)",
        "fnmatch(C.UTF-8)", "QRegularExpression");
    for (const SampleCase& c : sampleCases()) {
        const auto at = [&](Peer peer) { return medians.median(benchmarkName("sample", peer, c.inputs())); };
        const double like = at(Peer::Like);
        const double variant = at(Peer::LikeVariant);
        if (like <= 0 || variant <= 0 || at(Peer::FnmatchC) <= 0 || at(Peer::FnmatchUtf8) <= 0
            || at(Peer::Regex) <= 0) {
            std::printf("  %-34s n/a: a matcher failed its check or did not run\n", c.inputs().c_str());
            continue;
        }
        std::printf("  %-34s %5.1f ns %11.1f ns %8.1fx (%4.1fx) %10.1fx (%4.1fx) %12.1fx (%4.1fx)\n",
            c.inputs().c_str(), like, variant, at(Peer::FnmatchC) / like, at(Peer::FnmatchC) / variant,
            at(Peer::FnmatchUtf8) / like, at(Peer::FnmatchUtf8) / variant, at(Peer::Regex) / like,
            at(Peer::Regex) / variant);
    }
}

void printLiterals(const MedianReporter& medians)
{
    std::printf("\nLong literals against A^10000, median time and fnmatch(C) as a multiple of Like:\n");
    for (const bool open : { false, true }) {
        for (const int length : kLiteralLengths) {
            const std::string inputs = literalInputs(open, length);
            const double like = medians.median(benchmarkName("literal", Peer::Like, inputs));
            const double peer = medians.median(benchmarkName("literal", Peer::FnmatchC, inputs));
            if (like > 0 && peer > 0)
                std::printf("  %-30s Like %12.1f ns   fnmatch(C) %14.1f ns   %9.1fx\n", inputs.c_str(), like,
                    peer, peer / like);
            else
                std::printf("  %-30s n/a: a matcher failed its check or did not run\n", inputs.c_str());
        }
    }
}

void printStars(const MedianReporter& medians)
{
    std::printf("\nLike on the star families, median at n=100 and the time at n=1,000 and"
                " n=10,000 as a multiple of it:\n");
    for (const StarFamily& family : starFamilies()) {
        for (const int stars : kStarCounts) {
            const auto at = [&](int n) {
                return medians.median(benchmarkName("stars", Peer::Like, starInputs(family, stars, n)));
            };
            if (at(100) > 0 && at(1000) > 0 && at(10000) > 0)
                std::printf("  %-24s k=%-2d  n=100 %9.1f ns   n=1,000 x%6.1f   n=10,000 x%7.1f\n",
                    family.name.c_str(), stars, at(100), at(1000) / at(100), at(10000) / at(100));
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Ranges follow the default locale; pin it as the tests do.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    registerAll();
    return bench::runWithSummary(argc, argv, [](const MedianReporter& medians) {
        printSamples(medians);
        printLiterals(medians);
        printStars(medians);
    });
}
