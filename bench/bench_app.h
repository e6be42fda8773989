#pragma once

// The frame every windowed benchmark program runs in: an offscreen
// QApplication, then a fixture of the program's own, made after the
// application and gone before it, handed to every benchmark and then to the
// summary. Nothing the benchmarks keep lives in a global.
//
//   struct Fixture { std::unique_ptr<form1::Form1> window; };
//   void registerAll(Fixture& fixture) { bench::add("Ours", ours, fixture)->Iterations(1); }
//   void summarise(const bench::MedianReporter& medians, Fixture&) { ... goals.print(); }
//   int main(int argc, char** argv) { return bench::runOffscreen<Fixture>(argc, argv, registerAll,
//   summarise); }

#include "bench/median_reporter.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace bench {

/// Selects the offscreen platform and drops its note, after every window
/// shown, that it sizes no frame: that is noise among the figures. Call
/// before the QApplication is made.
void quietOffscreenPlatform();

/// Registers `function` under `name`, to be run with `fixture`.
template <typename Fixture>
benchmark::internal::Benchmark* add(
    const char* name, void (*function)(benchmark::State&, Fixture&), Fixture& fixture)
{
    return benchmark::RegisterBenchmark(
        name, [function, &fixture](benchmark::State& state) { function(state, fixture); });
}

/// Makes the application and a Fixture, has `registerAll` register the
/// benchmarks, runs those chosen on the command line, and hands the medians
/// and the fixture to `summarise`. Returns main's exit code.
template <typename Fixture>
int runOffscreen(
    int argc, char** argv, void (*registerAll)(Fixture&), void (*summarise)(const MedianReporter&, Fixture&))
{
    quietOffscreenPlatform();
    QApplication app(argc, argv);
    Fixture fixture;
    registerAll(fixture);
    return runWithSummary(argc, argv, [&](const MedianReporter& medians) { summarise(medians, fixture); });
}

/// The same for a program whose benchmarks keep nothing between runs.
inline int runOffscreen(
    int argc, char** argv, void (*registerAll)(), void (*summarise)(const MedianReporter&))
{
    quietOffscreenPlatform();
    QApplication app(argc, argv);
    registerAll();
    return runWithSummary(argc, argv, summarise);
}

} // namespace bench
