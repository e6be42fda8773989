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
#include <exception>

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
    [[nodiscard]] static std::int64_t liveObjects() { return s_liveObjects; }

protected:
    // Inline, as handles are made and destroyed several times for every row a
    // filter walks.
    RefCounted() { ++s_liveObjects; }
    virtual ~RefCounted()
    {
        // A subclass constructor that throws destroys this base while the count
        // is still the one that `new` would have handed over; that is unwinding,
        // not a premature delete, so it must raise rather than abort.
        assert((m_refs == 0 || (m_refs == 1 && std::uncaught_exceptions() > 0))
            && "a counted object was deleted while still referenced");
        --s_liveObjects;
    }

private:
    static inline std::int64_t s_liveObjects = 0;
    mutable std::int64_t m_refs = 1;
};

} // namespace automation
