#pragma once

// Text that a Variant holds in memory it shares with others, counted without
// atomic operations.
//
//   RefPtr<TextBlock> block = TextBlock::make(64);   // room for 64 UTF-16 units
//   std::copy_n(u"Hollick", 8, block->data());       // with its '\0'
//   Variant value = SharedText(block, block->data(), 7);
//   value.stringRef();                                // a view of the block, no copy
//   value.toString();                                 // a QString sharing the block
//
// A QString's count is atomic, and a filter walk would pay for it twice per
// row, once for the item's value and once for its upper-cased copy. A block's
// own count is a plain integer, like RefCounted's, since the program has one
// GUI thread; only toString() touches the atomic count, as it hands out a
// QString that may go anywhere. Whoever writes to a block must never change
// text already handed out: it either writes only where no text was handed out
// yet, or first checks that isShared() is false.
// Blocks are not dispatch objects and are not counted as live objects.

#include "automation/ref_ptr.h"

#include <QString>
#include <QStringView>

#include <cassert>
#include <cstdint>

namespace automation {

class TextBlock {
public:
    /// A new block with room for `units` UTF-16 units, as a new reference.
    /// Raises std::bad_alloc when the memory cannot be had.
    [[nodiscard]] static RefPtr<TextBlock> make(qsizetype units);

    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;

    [[nodiscard]] char16_t* data() { return m_data.data(); }
    [[nodiscard]] const char16_t* data() const { return m_data.data(); }
    [[nodiscard]] qsizetype capacity() const { return m_data.constAllocatedCapacity(); }

    /// Whether anyone but the one caller holding it sees this block: another
    /// reference, or a QString that toString() handed out.
    [[nodiscard]] bool isShared() const { return m_refs > 1 || m_data.isShared(); }

    /// A QString of `size` units at `at` in this block, sharing its memory:
    /// it keeps the memory alive after the block is gone. The text must be
    /// followed by a '\0' in the block.
    [[nodiscard]] QString share(const char16_t* at, qsizetype size) const;

    void retain() const { ++m_refs; }
    void release() const
    {
        assert(m_refs > 0 && "release() without a matching reference");
        if (--m_refs == 0)
            delete this;
    }
    /// The number of references held; for tests and asserts.
    [[nodiscard]] std::int64_t referenceCount() const { return m_refs; }

private:
    explicit TextBlock(QArrayDataPointer<char16_t> data)
        : m_data(std::move(data))
    {
    }
    ~TextBlock() = default;

    // Mutable because sharing the memory with a QString changes only its count.
    mutable QArrayDataPointer<char16_t> m_data;
    mutable std::int64_t m_refs = 1;
};

/// A run of text in a block, holding a reference to the block.
class SharedText {
public:
    /// `size` units at `at`, which lies in `block` and is followed by a '\0'.
    SharedText(RefPtr<const TextBlock> block, const char16_t* at, qsizetype size)
        : m_block(std::move(block))
        , m_at(at)
        , m_size(size)
    {
        assert(m_block && at >= m_block->data() && at + size < m_block->data() + m_block->capacity()
            && at[size] == u'\0' && "the text must lie in its block, with its terminator");
    }

    /// The text, valid for as long as this SharedText, or a copy of it, lives.
    [[nodiscard]] QStringView view() const { return { m_at, m_size }; }
    /// The text as a QString sharing the block's memory.
    [[nodiscard]] QString toString() const { return m_block->share(m_at, m_size); }

    friend bool operator==(const SharedText& a, const SharedText& b) { return a.view() == b.view(); }

private:
    RefPtr<const TextBlock> m_block;
    const char16_t* m_at;
    qsizetype m_size;
};

} // namespace automation
