#pragma once

// Where each field of a block ends in its text, kept two UTF-16 units an
// end, low half first: the form the grid's contract takes field ends in, so
// that a block hands its ends on without a copy.
//
//   FieldEndList ends;
//   ends.push_back(15);
//   ends.push_back(17);
//   ends.units();   // u"\x000f\0\x0011\0", sharing the list's memory

#include <QString>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace data {

class FieldEndList {
public:
    [[nodiscard]] std::size_t size() const { return m_size; }
    [[nodiscard]] bool empty() const { return m_size == 0; }
    [[nodiscard]] std::uint32_t operator[](std::size_t index) const
    {
        std::uint32_t end = 0;
        std::memcpy(&end, m_units.constData() + 2 * index, sizeof end);
        return end;
    }
    [[nodiscard]] std::uint32_t back() const { return (*this)[m_size - 1]; }

    void push_back(std::uint32_t end)
    {
        if (2 * m_size == std::size_t(m_units.size()))
            reserve(std::max<std::size_t>({ m_size + 1, 2 * m_size, 32 }));
        char16_t* const at = reinterpret_cast<char16_t*>(m_units.data()) + 2 * m_size;
        std::memcpy(at, &end, sizeof end);
        ++m_size;
        // As every QString's, units() ends in a '\0'; past the capacity, the QString's own is there.
        if (2 * m_size < std::size_t(m_units.size()))
            at[2] = u'\0';
    }
    void reserve(std::size_t count)
    {
        if (2 * count > std::size_t(m_units.size()))
            m_units.resize(qsizetype(2 * count));
    }

    /// The ends, two units each, sharing the list's memory; appending to the
    /// list afterwards copies it first, as writing to any shared QString does.
    [[nodiscard]] QString units() const
    {
        static_assert(std::endian::native == std::endian::little, "an end's low half comes first");
        QString::DataPointer shared = m_units.data_ptr();
        shared.size = qsizetype(2 * m_size);
        return QString(std::move(shared));
    }

private:
    QString m_units; // sized to the list's capacity
    std::size_t m_size = 0;
};

} // namespace data
