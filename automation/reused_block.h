#pragma once

// One text block per thread for results that a caller makes and drops at a
// high rate, a filter walk's one value a row say, so that most cost no
// allocation:
//
//   struct Upper;   // each use names its own tag and gets its own block
//   TextBlock& block = reusedBlock<Upper>();   // write a text, hand it out shared
//
// When nobody holds the last text handed out any more, the block's memory is
// written again; a text still held shares the block, which is then replaced,
// so that text stays as it is. Texts hold the block through its plain count,
// so reuse pays no atomic operation. The caller reaches the block through a
// plain thread-local pointer, a single load; the owner that frees it when the
// thread ends is touched only to replace it. Two uses have blocks of their
// own, so that a value and a result made from it can both be held without
// either forcing a new block.

#include "automation/shared_text.h"

namespace automation {

/// Texts up to this many units fit in a reused block, with their terminator.
inline constexpr qsizetype kReusedBlockUnits = 1024;

namespace detail {

template <typename Use> inline thread_local TextBlock* t_reusedBlock = nullptr;

template <typename Use> [[gnu::noinline]] TextBlock& replaceReusedBlock()
{
    struct Owner {
        RefPtr<TextBlock> block;
        ~Owner() { t_reusedBlock<Use> = nullptr; }
    };
    thread_local Owner owner;
    owner.block = TextBlock::make(kReusedBlockUnits + 1);
    t_reusedBlock<Use> = owner.block.get();
    return *t_reusedBlock<Use>;
}

} // namespace detail

template <typename Use> TextBlock& reusedBlock()
{
    TextBlock* block = detail::t_reusedBlock<Use>;
    if (block && !block->isShared())
        return *block;
    return detail::replaceReusedBlock<Use>();
}

} // namespace automation
