#include "forms/text_functions.h"

#include <algorithm>

namespace forms {
namespace {

constexpr bool isAsciiLower(char16_t c) { return c >= u'a' && c <= u'z'; }
constexpr char16_t asciiUpper(char16_t c) { return isAsciiLower(c) ? char16_t(c - (u'a' - u'A')) : c; }

// A filter walk upper-cases one value per row and drops it before the next,
// so one buffer serves them all: when nobody holds the last result any more,
// its memory is written again. A result still held is shared, so the buffer
// is then replaced and that result stays as it is. Long texts get their own.
QString upperAscii(const char16_t* begin, const char16_t* end)
{
    constexpr qsizetype kReusedUpTo = 1024;
    const qsizetype size = end - begin;
    if (size > kReusedUpTo) {
        QString own(size, Qt::Uninitialized);
        std::transform(begin, end, reinterpret_cast<char16_t*>(own.data()), asciiUpper);
        return own;
    }
    thread_local QString buffer;
    if (!buffer.isDetached() || buffer.capacity() < kReusedUpTo)
        buffer = QString(kReusedUpTo, Qt::Uninitialized);
    // The buffer is ours alone here, so its size is set in place rather than
    // through resize(), which would check again what was just checked.
    QString::DataPointer& data = buffer.data_ptr();
    std::transform(begin, end, data.data(), asciiUpper);
    data.data()[size] = u'\0';
    data.size = size;
    return buffer;
}

// Most values the filter meets are plain ASCII, where upper-casing is a
// table-free subtraction; Qt's Unicode tables are used for everything else.
// Text with no lower-case letter is returned as it is, shared, not copied.
QString toUpper(const QString& text)
{
    const auto* begin = reinterpret_cast<const char16_t*>(text.constData());
    const auto* end = begin + text.size();
    // One pass with no early exit, which the compiler turns into vector code.
    char16_t units = 0;
    bool lower = false;
    for (const char16_t* c = begin; c != end; ++c) {
        units |= *c;
        lower |= isAsciiLower(*c);
    }
    if (units >= 0x80)
        return text.toUpper();
    return lower ? upperAscii(begin, end) : text;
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
