#include "forms/text_functions.h"

#include "automation/reused_block.h"
#include "automation/shared_text.h"
#include "forms/text_functions_ascii.h"

#include <QChar>
#include <QLatin1StringView>

#include <algorithm>
#include <utility>

namespace forms {
namespace {

using automation::RefPtr;
using automation::TextBlock;
using automation::Variant;

using automation::kReusedBlockUnits;
using automation::reusedBlock;

// The upper-cased values of a filter walk, one a row.
struct Upper;

AsciiUpper upperUnits(const char16_t* in, qsizetype size, char16_t* out)
{
    return upperAscii(in, size, out);
}
AsciiUpper upperUnits(const char* in, qsizetype size, char16_t* out)
{
    return upperLatin1(in, size, out);
}
// Qt's tables keep a lone surrogate as it is up to the first letter of a
// text that they change, and make it U+FFFD after it. So a piece after a
// change is led by a letter that changes, to be converted as it is within
// the whole text; `changed` says whether a letter before it changed.
QString upperByTables(const char16_t* in, qsizetype size, bool& changed)
{
    const QStringView piece(in, size);
    if (changed)
        return (u'a' + piece.toString()).toUpper().sliced(1);
    QString upper = piece.toString().toUpper();
    changed = upper != piece;
    return upper;
}
QString upperByTables(const char* in, qsizetype size, bool&)
{
    return QString(QLatin1StringView(in, size)).toUpper();
}

// A long text beyond ASCII, most often a few such characters in a long
// ASCII text, is upper-cased a piece at a time: the ASCII pieces a vector at
// a time, the others by Qt's tables. Those map each code point on its own,
// so the pieces joined, cut between the halves of no pair, are the text's.
template <typename Unit> QString toUpperInPieces(const Unit* text, qsizetype size)
{
    constexpr qsizetype kPiece = 4096;
    QString result;
    result.reserve(size);
    char16_t upper[kPiece];
    bool changed = false;
    for (qsizetype at = 0; at < size;) {
        qsizetype piece = std::min(kPiece, size - at);
        if constexpr (sizeof(Unit) == 2) {
            if (at + piece < size && QChar::isHighSurrogate(text[at + piece - 1]))
                --piece;
        }
        if (const AsciiUpper ascii = upperUnits(text + at, piece, upper); ascii.ascii) {
            result.append(QStringView(upper, piece));
            changed = changed || ascii.changed;
        } else {
            result.append(upperByTables(text + at, piece, changed));
        }
        at += piece;
    }
    return result;
}

// Long texts get a string of their own. Out of line, as every other way
// off the walk's path is, so that the walk's call takes a small frame.
[[gnu::noinline]] Variant toUpperOwn(const Variant& value, QStringView text)
{
    QString own(text.size(), Qt::Uninitialized);
    const AsciiUpper result = upperAscii(text.utf16(), text.size(), reinterpret_cast<char16_t*>(own.data()));
    if (!result.ascii)
        return toUpperInPieces(text.utf16(), text.size());
    return result.changed ? Variant(std::move(own)) : value;
}

[[gnu::noinline]] Variant toUpperBeyondAscii(QStringView text)
{
    return text.toString().toUpper();
}

[[gnu::noinline]] Variant toUpperLatin1Own(QLatin1StringView text)
{
    QString own(text.size(), Qt::Uninitialized);
    const AsciiUpper result = upperLatin1(text.data(), text.size(), reinterpret_cast<char16_t*>(own.data()));
    return result.ascii ? Variant(std::move(own)) : Variant(toUpperInPieces(text.data(), text.size()));
}

// The grid keeps most text a byte a unit. Upper-casing widens it in the same
// pass, so the result is UTF-16 whether or not a letter changed, and a
// caller reading it next widens nothing.
Variant toUpperLatin1(QLatin1StringView text)
{
    const qsizetype size = text.size();
    if (size > kReusedBlockUnits)
        return toUpperLatin1Own(text);
    TextBlock& block = reusedBlock<Upper>();
    char16_t* out = block.data();
    if (!upperLatin1(text.data(), size, out).ascii)
        return toUpperBeyondAscii(QString(text));
    out[size] = u'\0';
    return automation::SharedText(RefPtr<const TextBlock>::retain(&block), out, size);
}

// Most values the filter meets are plain ASCII, where upper-casing is a
// table-free subtraction; Qt's Unicode tables take everything else. Text with
// no lower-case letter is returned as it is, shared, not copied.
Variant toUpper(const Variant& value)
{
    if (const automation::SharedText* shared = value.sharedTextOrNull(); shared && shared->isLatin1())
        return toUpperLatin1(shared->latin1());
    const QStringView text = value.stringRef();
    const qsizetype size = text.size();
    if (size > kReusedBlockUnits)
        return toUpperOwn(value, text);
    TextBlock& block = reusedBlock<Upper>();
    char16_t* out = block.data();
    const AsciiUpper result = upperAscii(text.utf16(), size, out);
    if (!result.ascii)
        return toUpperBeyondAscii(text);
    if (!result.changed)
        return value;
    out[size] = u'\0';
    return automation::SharedText(RefPtr<const TextBlock>::retain(&block), out, size);
}

[[gnu::noinline]] Variant toUpperConverted(const Variant& value)
{
    return toUpper(Variant(value.toString()));
}

} // namespace

Variant UCase(const Variant& value)
{
    if (value.isString())
        return toUpper(value);
    if (value.isNull())
        return Variant::null();
    return toUpperConverted(value);
}

} // namespace forms
