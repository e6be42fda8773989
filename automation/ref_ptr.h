#pragma once

// An owning pointer to a RefCounted object.
//
//   auto grid = RefPtr<Grid>::adopt(new Grid);   // takes the new object's reference
//   RefPtr<Grid> again = RefPtr<Grid>::retain(grid.get());  // adds one
//   grid.reset();                                 // drops one
//
// Adopting and retaining are deliberately separate, named operations: a raw
// pointer never silently becomes an owner.

#include <cstddef>
#include <type_traits>
#include <utility>

namespace automation {

template <typename T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) { }

    /// Takes over the reference the caller holds, without retaining.
    [[nodiscard]] static RefPtr adopt(T* object)
    {
        RefPtr p;
        p.m_ptr = object;
        return p;
    }

    /// Adds a reference to `object`, which the caller keeps owning.
    [[nodiscard]] static RefPtr retain(T* object)
    {
        if (object)
            object->retain();
        return adopt(object);
    }

    RefPtr(const RefPtr& other)
        : m_ptr(other.m_ptr)
    {
        retainIfSet();
    }
    RefPtr(RefPtr&& other) noexcept
        : m_ptr(std::exchange(other.m_ptr, nullptr))
    {
    }

    template <typename U>
    requires std::is_convertible_v<U*, T*> RefPtr(const RefPtr<U>& other)
        : m_ptr(other.get())
    {
        retainIfSet();
    }

    template <typename U>
    requires std::is_convertible_v<U*, T*> RefPtr(RefPtr<U>&& other)
    noexcept
        : m_ptr(other.leak())
    {
    }

    // No need to clear a pointer that goes with this object.
    ~RefPtr()
    {
        if (m_ptr)
            m_ptr->release();
    }

    RefPtr& operator=(RefPtr other) noexcept
    {
        std::swap(m_ptr, other.m_ptr);
        return *this;
    }

    /// Drops the reference held, if any.
    void reset()
    {
        if (T* old = std::exchange(m_ptr, nullptr))
            old->release();
    }

    /// Gives up ownership without releasing; the caller now owns the reference.
    [[nodiscard]] T* leak() { return std::exchange(m_ptr, nullptr); }

    [[nodiscard]] T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }

    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.m_ptr == b.m_ptr; }
    friend bool operator==(const RefPtr& a, std::nullptr_t) { return a.m_ptr == nullptr; }

private:
    void retainIfSet()
    {
        if (m_ptr)
            m_ptr->retain();
    }

    T* m_ptr = nullptr;
};

/// Makes a new counted object and adopts it.
template <typename T, typename... Args> [[nodiscard]] RefPtr<T> makeRef(Args&&... args)
{
    return RefPtr<T>::adopt(new T(std::forward<Args>(args)...));
}

} // namespace automation
