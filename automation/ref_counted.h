#pragma once

// Intrusive reference counting for late-bound objects.
//
//   class Column : public automation::RefCounted { ... };
//   auto column = automation::RefPtr<Column>::adopt(new Column);  // count 1
//   automation::RefPtr<Column> other = column;                    // count 2
//
// The program has one GUI thread, so the count is a plain integer.

#include <cassert>
#include <cstdint>

namespace automation {

/// Base of every counted object. A new object starts with a count of one,
/// owned by whoever called `new`; `RefPtr<T>::adopt` takes that reference over.
/// A subclass constructor may throw: the object is then never handed out, and
/// the live-object count goes back down as its base is destroyed.
class RefCounted {
public:
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    /// Adds a reference.
    void retain() const { ++m_refs; }

    /// Drops a reference; the object deletes itself when the last one goes.
    void release() const
    {
        assert(m_refs > 0 && "release() without a matching reference");
        if (--m_refs == 0)
            delete this;
    }

    /// The number of references held; for tests and asserts.
    [[nodiscard]] std::int64_t referenceCount() const { return m_refs; }

    /// How many counted objects exist right now. Tests compare it with a
    /// baseline to prove that every object made was released.
    [[nodiscard]] static std::int64_t liveObjects();

protected:
    RefCounted();
    virtual ~RefCounted();

private:
    mutable std::int64_t m_refs = 1;
};

} // namespace automation
