#include "forms/text_functions.h"

#include "automation/reused_block.h"
#include "automation/shared_text.h"
#include "forms/text_functions_ascii.h"
#include "forms/upper_long_text.h"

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

// Long texts get a string of their own. Out of line, as every other way
// off the walk's path is, so that the walk's call takes a small frame.
[[gnu::noinline]] Variant toUpperOwn(const Variant& value, QStringView text)
{
    QString own(text.size(), Qt::Uninitialized);
    const AsciiUpper result = upperAscii(text.utf16(), text.size(), reinterpret_cast<char16_t*>(own.data()));
    if (!result.ascii)
        return upperLongText(text.utf16(), text.size());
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
    return result.ascii ? Variant(std::move(own)) : Variant(upperLongText(text.data(), text.size()));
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
