#include "forms/text_functions.h"

#include <algorithm>

namespace forms {
namespace {

// A filter walk upper-cases one value per row and drops it before the next,
// so one buffer serves them all: when nobody holds the last result any more,
// its memory is written again. A result still held is shared, so the buffer
// is then replaced and that result stays as it is. Long texts get their own.
QString upperAscii(const QChar* begin, const QChar* end)
{
    constexpr qsizetype kReusedUpTo = 1024;
    const auto upper = [](QChar c) { return c >= u'a' && c <= u'z' ? QChar(c.unicode() - (u'a' - u'A')) : c; };
    const qsizetype size = end - begin;
    if (size > kReusedUpTo) {
        QString own(size, Qt::Uninitialized);
        std::transform(begin, end, own.data(), upper);
        return own;
    }
    thread_local QString buffer;
    if (!buffer.isDetached() || buffer.capacity() < kReusedUpTo)
        buffer = QString(kReusedUpTo, Qt::Uninitialized);
    buffer.resize(size);
    std::transform(begin, end, buffer.data(), upper);
    return buffer;
}

// Most values the filter meets are plain ASCII, where upper-casing is a
// table-free subtraction; Qt's Unicode tables are used for everything else.
// Text with no lower-case letter is returned as it is, shared, not copied.
QString toUpper(const QString& text)
{
    const QChar* begin = text.constData();
    const QChar* end = begin + text.size();
    if (!std::all_of(begin, end, [](QChar c) { return c.unicode() < 0x80; }))
        return text.toUpper();
    const QChar* firstLower = std::find_if(begin, end, [](QChar c) { return c >= u'a' && c <= u'z'; });
    if (firstLower == end)
        return text;
    return upperAscii(begin, end);
}

} // namespace

automation::Variant UCase(const automation::Variant& value)
{
    if (value.isNull())
        return automation::Variant::null();
    if (value.isString())
        return toUpper(value.stringRef());
    return toUpper(value.toString());
}

} // namespace forms
