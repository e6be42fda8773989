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
//
// A text may also be held as Latin-1, a byte a unit, in a block used as
// bytes (the grid stores most text so, at half the size):
//
//   Variant value = SharedText::latin1(block, bytes, 7);
//   value.stringRef();   // widened to UTF-16 the first time it is asked for
//
// Until then the bytes are read in place; the widened copy is kept by the
// text, and a short one reuses memory that no text holds any more, so that a
// filter walk reading one value per row allocates nothing for it.

#include "automation/ref_ptr.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <cassert>
#include <cstdint>
#include <utility>

namespace automation {

class TextBlock {
public:
    /// A new block with room for `units` UTF-16 units, as a new reference.
    /// Raises std::bad_alloc when the memory cannot be had.
    [[nodiscard]] static RefPtr<TextBlock> make(qsizetype units);

    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;

    /// A new block with room for `bytes` bytes, for Latin-1 text (bytes()).
    [[nodiscard]] static RefPtr<TextBlock> makeBytes(qsizetype bytes) { return make((bytes + 1) / 2); }

    /// A block over the memory of `bytes`, without a copy, for the one
    /// Latin-1 text that follows its first `front` bytes. No text holds those
    /// bytes, so whoever stores the text may write there (takeFront()).
    /// Shares the memory as a QByteArray would, so any thread may have made it.
    [[nodiscard]] static RefPtr<TextBlock> adoptLatin1(QByteArray bytes, qsizetype front);
    /// The same for one UTF-16 text that follows the first `front` units of
    /// `units`, and is followed by a '\0': a block over their memory, which a
    /// QString may share as it shares any block's.
    [[nodiscard]] static RefPtr<TextBlock> adoptUtf16(QString units, qsizetype front);

    [[nodiscard]] char16_t* data() { return reinterpret_cast<char16_t*>(bytes()); }
    [[nodiscard]] const char16_t* data() const { return reinterpret_cast<const char16_t*>(bytes()); }
    [[nodiscard]] qsizetype capacity() const
    {
        return m_adopted.isNull() ? m_data.constAllocatedCapacity() : (m_adopted.size() + 1) / 2;
    }
    /// The same memory as bytes, for a block that holds Latin-1 text.
    [[nodiscard]] char* bytes() { return const_cast<char*>(std::as_const(*this).bytes()); }
    [[nodiscard]] const char* bytes() const
    {
        // An adopted block's memory may still be shared with the QByteArray
        // it came in, so it is never detached; only its front is written.
        return m_adopted.isNull() ? reinterpret_cast<const char*>(m_data.data()) : m_adopted.constData();
    }
    /// For a block made by adoptLatin1() or adoptUtf16(): the room before its
    /// text, in bytes or units, which the caller may now write, once; 0 for
    /// any other block or a second call.
    [[nodiscard]] qsizetype takeFront() const { return std::exchange(m_front, 0); }
    /// The bytes the block's memory holds, which 2 * capacity() may pass by one.
    [[nodiscard]] qsizetype byteSize() const
    {
        return m_adopted.isNull() ? 2 * capacity() : m_adopted.size();
    }

    /// Whether anyone but the one caller holding it sees this block: another
    /// reference, a QString that toString() handed out, or for an adopted
    /// block, a QByteArray that still holds its memory.
    [[nodiscard]] bool isShared() const
    {
        // An adopted block's own memory pointer is null, which counts as shared.
        return m_refs > 1 || (m_adopted.isNull() ? m_data.isShared() : !m_adopted.isDetached());
    }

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
    explicit TextBlock(QArrayDataPointer<char16_t> data, qsizetype front = 0)
        : m_data(std::move(data))
        , m_front(front)
    {
    }
    TextBlock(QByteArray adopted, qsizetype front)
        : m_adopted(std::move(adopted))
        , m_front(front)
    {
    }
    ~TextBlock() = default;

    // Mutable because sharing the memory with a QString changes only its count.
    mutable QArrayDataPointer<char16_t> m_data;
    QByteArray m_adopted; // the memory instead of m_data, for adoptLatin1()
    mutable qsizetype m_front = 0;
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
    /// `size` Latin-1 bytes at `at`, which lies in `block`; no terminator is needed.
    [[nodiscard]] static SharedText latin1(RefPtr<const TextBlock> block, const char* at, qsizetype size)
    {
        assert(block && at >= block->bytes() && at + size <= block->bytes() + 2 * block->capacity()
            && "the text must lie in its block");
        return SharedText(std::move(block), at, size);
    }

    /// The text, valid for as long as this SharedText, or a copy of it, lives.
    /// Latin-1 text is widened here, once.
    [[nodiscard]] QStringView view() const
    {
        if (m_size < 0) [[unlikely]]
            widen();
        return { static_cast<const char16_t*>(m_at), m_size };
    }
    /// The text as a QString sharing the block's memory.
    [[nodiscard]] QString toString() const
    {
        const QStringView text = view();
        return m_block->share(text.utf16(), text.size());
    }

    /// The block the text lies in.
    [[nodiscard]] const TextBlock& block() const { return *m_block; }
    /// Whether the text is still held as Latin-1, so that latin1() may read it.
    [[nodiscard]] bool isLatin1() const { return m_size < 0; }
    /// The Latin-1 bytes of a text that isLatin1(), read in place.
    [[nodiscard]] QLatin1StringView latin1() const
    {
        assert(isLatin1() && "the text is not held as Latin-1");
        return { static_cast<const char*>(m_at), ~m_size };
    }

    friend bool operator==(const SharedText& a, const SharedText& b) { return a.view() == b.view(); }

private:
    SharedText(RefPtr<const TextBlock> block, const char* at, qsizetype size)
        : m_block(std::move(block))
        , m_at(at)
        , m_size(~size)
    {
    }
    /// Replaces the Latin-1 form by a UTF-16 copy, in a block of its own.
    void widen() const;

    // Mutable so that widening, which changes only how the same text is
    // held, can happen in view().
    mutable RefPtr<const TextBlock> m_block;
    mutable const void* m_at; // char16_t units, or Latin-1 bytes while m_size < 0
    mutable qsizetype m_size; // ~size for Latin-1 bytes, which widen() turns into units
};

} // namespace automation
