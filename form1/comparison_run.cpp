#include "form1/comparison_run.h"

#include <algorithm>

namespace form1 {
namespace {

// Enough records a block that starting it costs little beside its work.
constexpr std::size_t kRecordsPerBlock = 32768;
// How often a block looks whether a newer key has made it stale.
constexpr std::size_t kCancelStride = 4096;

bool disagree(const Verdict& v)
{
    return v.filterText != v.fresh || v.filterText != v.standing;
}

} // namespace

Verdict judge(const ComparisonInput& input, std::size_t record)
{
    Verdict v;
    v.record = static_cast<std::int32_t>(record);
    v.filterText = input.filterText.has(record);
    const ColumnSnapshot& column = *input.column;
    v.fresh = column.kept[record] != 0 || input.pattern->matches(column.valueOf(record));
    v.standing = v.fresh && input.visible.has(record) && input.gridFilter.has(record);
    return v;
}

ComparisonRun::ComparisonRun(ComparisonInput input, Done done)
    : m_state(std::make_shared<State>())
{
    m_state->input = std::move(input);
    m_state->done = std::move(done);
    const std::size_t records = m_state->input.records;
    const std::size_t blocks = std::max<std::size_t>(1, (records + kRecordsPerBlock - 1) / kRecordsPerBlock);
    m_state->blocks.resize(blocks);
    for (std::size_t b = 0; b < blocks; ++b) {
        m_state->blocks[b].begin = std::min(records, b * kRecordsPerBlock);
        m_state->blocks[b].end = std::min(records, (b + 1) * kRecordsPerBlock);
    }
}

void ComparisonRun::start(QThreadPool& pool)
{
    m_state->started = std::chrono::steady_clock::now();
    m_state->running.store(m_state->blocks.size());
    for (Block& block : m_state->blocks) {
        // Each task holds the state, so a run outlives the window that started it.
        pool.start([state = m_state, &block] { runBlock(*state, block); });
    }
}

void ComparisonRun::runHere()
{
    m_state->started = std::chrono::steady_clock::now();
    m_state->running.store(m_state->blocks.size());
    for (Block& block : m_state->blocks)
        runBlock(*m_state, block);
}

void ComparisonRun::runBlock(State& state, Block& block)
{
    for (std::size_t r = block.begin; r < block.end; ++r) {
        if ((r - block.begin) % kCancelStride == 0 && state.cancelled.load(std::memory_order_relaxed))
            break;
        const Verdict v = judge(state.input, r);
        block.filterText += v.filterText;
        block.fresh += v.fresh;
        block.standing += v.standing;
        if (!disagree(v))
            continue;
        ++block.disagreements;
        if (block.listed.size() < kListed)
            block.listed.push_back(v);
    }
    // The last block to end sees every other block's writes through this exchange.
    if (state.running.fetch_sub(1, std::memory_order_acq_rel) == 1)
        finish(state);
}

void ComparisonRun::finish(State& state)
{
    if (state.cancelled.load(std::memory_order_relaxed))
        return;
    ComparisonResult result;
    for (const Block& block : state.blocks) {
        result.filterTextCount += block.filterText;
        result.freshCount += block.fresh;
        result.standingCount += block.standing;
        result.disagreements += block.disagreements;
        for (const Verdict& v : block.listed) {
            if (result.listed.size() < kListed)
                result.listed.push_back(v);
        }
    }
    result.customTime = std::chrono::steady_clock::now() - state.started;
    state.done(std::move(result));
}

} // namespace form1
