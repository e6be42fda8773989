#pragma once

// A field too long to widen, kept in a buffer of its own.
//
//   QByteArray bytes = LongField::latin1Room(text.size());
//   std::copy(text.begin(), text.end(), bytes.data() + LongField::kFront);
//   LongField held { 0, bytes, {} };
//   held.text();                   // the text, in place

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstddef>
#include <limits>

namespace data {

/// A field long enough that widening it would cost more than the grid can
/// show, kept apart in a buffer of its own, so that whoever keeps it may
/// take that buffer without a copy. Text that is all Latin-1 is its bytes:
/// kFront bytes of room that no text holds, the text, then kBack zero bytes,
/// so that the keeper can put a length before it and scan past its end. Any
/// other text is UTF-16, with kFrontUnits units of room before it and
/// kBackUnits zero units after it. Only a sink that takesLongFields() gets them.
struct LongField {
    std::size_t field = 0; // counted across the block's rows
    QByteArray bytes; // the Latin-1 form; empty for UTF-16
    QString wide; // the UTF-16 form; null for Latin-1

    [[nodiscard]] bool isLatin1() const { return wide.isNull(); }
    /// The text of a Latin-1 field.
    [[nodiscard]] QLatin1StringView text() const
    {
        return { bytes.constData() + kFront, bytes.size() - kFront - kBack };
    }
    /// The text of a UTF-16 field.
    [[nodiscard]] QStringView wideText() const
    {
        return QStringView(wide).sliced(kFrontUnits, wide.size() - kFrontUnits - kBackUnits);
    }
    /// The first `most` characters of the text, in either form.
    [[nodiscard]] QString first(qsizetype most = std::numeric_limits<qsizetype>::max()) const
    {
        if (isLatin1())
            return QString(text().first(std::min(most, text().size())));
        return wideText().first(std::min(most, wideText().size())).toString();
    }
    /// Room for a Latin-1 text of `length` bytes, written at kFront.
    [[nodiscard]] static QByteArray latin1Room(qsizetype length)
    {
        QByteArray room(kFront + length + kBack, Qt::Uninitialized);
        std::fill_n(room.data(), kFront, '\0');
        std::fill_n(room.data() + kFront + length, kBack, '\0');
        return room;
    }
    /// Room for a UTF-16 text of up to `units` units, written at kFrontUnits;
    /// endWide() then says how many were written.
    [[nodiscard]] static QString wideRoom(qsizetype units)
    {
        QString room(kFrontUnits + units + kBackUnits, Qt::Uninitialized);
        std::fill_n(room.data(), kFrontUnits, u'\0');
        return room;
    }
    /// Ends a text of `units` units written in wideRoom()'s room. The room
    /// after it is given back only in the sense that no page of it is ever
    /// touched: shrinking keeps the allocation, so nothing is copied.
    static void endWide(QString& room, qsizetype units)
    {
        room.resize(kFrontUnits + units + kBackUnits);
        std::fill_n(room.data() + kFrontUnits + units, kBackUnits, u'\0');
    }

    static constexpr qsizetype kFront = 8;
    static constexpr qsizetype kBack = 32;
    static constexpr qsizetype kFrontUnits = kFront / 2;
    static constexpr qsizetype kBackUnits = kBack / 2;
};
/// Fields from this many bytes up are long fields.
inline constexpr qsizetype kLongFieldBytes = qsizetype { 1 } << 20;

} // namespace data
