#pragma once

// The comparison's pass over every record, on plain data: which records
// each method shows for one text, and the records on which they part.
//
//   ComparisonInput input = ...;              // gathered through the contract
//   ComparisonRun run(std::move(input), [](ComparisonResult r) { show(r); });
//   run.start(*QThreadPool::globalInstance()); // or run.runHere()
//   run.cancel();                              // a newer key: its result never arrives
//
// Custom Code's pattern runs over the column's upper-cased values in
// blocks, one a pool thread; the grid's own rule has already given
// FilterText's records as a bitmap. A block touches nothing but the input,
// which it shares, and its own slice of the output; the last block to end
// joins the others and hands the result on, unless the run was cancelled.

#include "form1/comparison_snapshot.h"
#include "forms/like.h"
#include "report/contract.h"

#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace form1 {

struct ComparisonInput {
    std::size_t records = 0;
    report::contract::RecordBitmap filterText; // the records holding the text, by the grid's rule
    report::contract::RecordBitmap gridFilter; // the records holding the grid's FilterText in force
    report::contract::RecordBitmap visible; // the records not hidden since Reset
    std::shared_ptr<const ColumnSnapshot> column;
    std::shared_ptr<const forms::LikePattern> pattern; // valid
};

/// How one record fares under each method.
struct Verdict {
    std::int32_t record = -1;
    bool filterText = false; // Grid FilterText shows it
    bool fresh = false; // Custom Code shows it just after a Reset
    bool standing = false; // Custom Code shows it as the window stands
};

struct ComparisonResult {
    std::size_t filterTextCount = 0;
    std::size_t freshCount = 0;
    std::size_t standingCount = 0;
    std::size_t disagreements = 0;
    std::vector<Verdict> listed; // the first kListed disagreements, in record order
    std::chrono::nanoseconds customTime {};
};

/// The most disagreements a result lists; it counts them all.
inline constexpr std::size_t kListed = 200;

class ComparisonRun {
public:
    using Done = std::function<void(ComparisonResult)>;

    /// `done` is called once, from whichever thread ends the last block,
    /// unless the run is cancelled before.
    ComparisonRun(ComparisonInput input, Done done);

    /// Runs the blocks on `pool`'s threads and returns at once.
    void start(QThreadPool& pool);
    /// Runs every block on the calling thread, `done` included.
    void runHere();
    void cancel() { m_state->cancelled.store(true, std::memory_order_relaxed); }

private:
    struct Block {
        std::size_t begin = 0;
        std::size_t end = 0;
        std::vector<Verdict> listed;
        std::size_t filterText = 0, fresh = 0, standing = 0, disagreements = 0;
    };
    struct State {
        ComparisonInput input;
        Done done;
        std::vector<Block> blocks;
        std::atomic<std::size_t> running { 0 };
        std::atomic<bool> cancelled { false };
        std::chrono::steady_clock::time_point started;
    };

    static void runBlock(State& state, Block& block);
    static void finish(State& state);

    std::shared_ptr<State> m_state;
};

/// The verdict on one record by the rules alone, as a block finds it.
[[nodiscard]] Verdict judge(const ComparisonInput& input, std::size_t record);

} // namespace form1
