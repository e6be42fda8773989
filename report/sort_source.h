#pragma once

// One column's texts as plain data, for a sort on another thread: where the
// column's chunks lie, the start of each record's text, and the few values
// that are not strings as texts made beforehand. Taking it on the GUI
// thread costs a copy of the starts; the texts are read where they lie, by
// the thread that sorts, while the grid lives (records and their texts are
// never removed or moved).
//
//   SortSource source(column.chunkMap(), starts, others, recordCount);   // GUI thread
//   QStringView text = source.utf16(record, wide);                        // any thread

#include "automation/latin1_units.h"
#include "report/column_kind.h"
#include "report/text_column.h"
#include "report/widened_texts.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <span>
#include <vector>

namespace report {

/// A record's start that is no text of the column: the item holds a value
/// of another kind, or the record lacks the item.
inline constexpr TextStart kNotTextStart = UINT32_MAX;
inline constexpr TextStart kNoItemStart = UINT32_MAX - 1;
static_assert(kNoItemStart >= TextColumn::kFirstUnusedStart);

class SortSource {
public:
    SortSource() = default;
    /// `starts` by record, as many as there were records or fewer (the
    /// rest lack the item); `others` the texts of the records whose start
    /// is kNotTextStart.
    SortSource(TextColumn::ChunkMap chunks, std::vector<TextStart> starts,
        QHash<std::int32_t, QString> others, std::size_t records)
        : m_chunks(std::move(chunks))
        , m_ownStarts(std::move(starts))
        , m_starts(m_ownStarts)
        , m_others(std::move(others))
        , m_records(records)
    {
    }
    /// As above, reading the starts where they are, for a sort on the
    /// thread that owns them, which changes nothing while it runs.
    SortSource(TextColumn::ChunkMap chunks, std::span<const TextStart> starts,
        QHash<std::int32_t, QString> others, std::size_t records)
        : m_chunks(std::move(chunks))
        , m_starts(starts)
        , m_others(std::move(others))
        , m_records(records)
    {
    }
    // A moved vector keeps its buffer, so the span stays valid; a copy would not.
    SortSource(SortSource&&) noexcept = default;
    SortSource& operator=(SortSource&&) noexcept = default;

    /// How many records there were when it was taken.
    [[nodiscard]] std::size_t records() const { return m_records; }

    /// Calls `visit` with the text of `record`, a QLatin1StringView or a
    /// QStringView, empty where it has none, and returns what it returns.
    template <typename Visit> decltype(auto) visit(std::size_t record, Visit&& visit) const
    {
        const TextStart start = record < m_starts.size() ? m_starts[record] : kNoItemStart;
        if (start == kNoItemStart)
            return visit(QStringView());
        if (start == kNotTextStart) {
            const auto other = m_others.constFind(static_cast<std::int32_t>(record));
            return visit(other == m_others.constEnd() ? QStringView() : QStringView(*other));
        }
        return m_chunks.visit(start, visit);
    }
    /// The text of `record` as UTF-16: in place, or Latin-1 widened into
    /// `wide`, where the view then lies.
    [[nodiscard]] QStringView utf16(std::size_t record, WidenedTexts& wide) const
    {
        return visit(record, [&](auto text) {
            if constexpr (std::is_same_v<decltype(text), QLatin1StringView>)
                return wide.widen(text);
            else
                return QStringView(text);
        });
    }

private:
    TextColumn::ChunkMap m_chunks;
    std::vector<TextStart> m_ownStarts;
    std::span<const TextStart> m_starts; // m_ownStarts, or the grid's own
    QHash<std::int32_t, QString> m_others;
    std::size_t m_records = 0;
};

/// A text as UTF-16: UTF-16 as it is, Latin-1 widened into `scratch`, which
/// the view then lies in until the next call.
inline QStringView toUtf16(QStringView text, std::vector<char16_t>&)
{
    return text;
}
inline QStringView toUtf16(QLatin1StringView text, std::vector<char16_t>& scratch)
{
    scratch.resize(static_cast<std::size_t>(text.size()));
    automation::widenLatin1(text.data(), text.size(), scratch.data());
    return { scratch.data(), text.size() };
}

/// Has `kind` take `text`, widened where needed; a value too long to be
/// anything but text is not read.
template <typename Text> void takeValue(ColumnClassifier& kind, Text text, std::vector<char16_t>& scratch)
{
    if (text.size() > ColumnClassifier::kLongestKindLength)
        return kind.takeText();
    kind.take(toUtf16(text, scratch));
}

/// Has `kind` take the values of the records it has not seen, up to
/// `records`: `take(record)` hands it each, with one call of kind.take(),
/// and may throw to stop, leaving what was taken. Once the values taken make
/// text whatever follows, the rest are only counted.
template <typename Take> void classifyUpTo(ColumnClassifier& kind, std::size_t records, const Take& take)
{
    for (std::size_t r = kind.taken(); r < records; ++r) {
        if (kind.isSettled()) {
            kind.skip(records - r);
            return;
        }
        take(r);
    }
}

} // namespace report
