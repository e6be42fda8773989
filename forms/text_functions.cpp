#include "forms/text_functions.h"

#include <utility>

namespace forms {
namespace {

constexpr qsizetype kReusedUpTo = 1024;

// A filter walk upper-cases one value per row and drops it before the next,
// so one buffer serves them all: when nobody holds the last result any more,
// its memory is written again. A result still held is shared, so the buffer
// is then replaced and that result stays as it is.
QString& reusedBuffer()
{
    thread_local QString buffer;
    if (!buffer.isDetached() || buffer.capacity() < kReusedUpTo)
        buffer = QString(kReusedUpTo, Qt::Uninitialized);
    return buffer;
}

// Most values the filter meets are plain ASCII, where upper-casing is a
// table-free subtraction, done in one pass with no early exit so that the
// compiler makes vector code of it; Qt's Unicode tables take everything else.
// Text with no lower-case letter is returned as it is, shared, not copied.
QString toUpper(const QString& text)
{
    const auto* in = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    // Long texts get a string of their own.
    const bool reused = size <= kReusedUpTo;
    QString own;
    QString& buffer = reused ? reusedBuffer() : (own = QString(size, Qt::Uninitialized));
    // The buffer is ours alone here, so it is written and sized in place
    // rather than through resize(), which would check again what was checked.
    QString::DataPointer& upper = buffer.data_ptr();
    char16_t* out = upper.data();
    char16_t units = 0;
    char16_t lower = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = in[i];
        const char16_t isLower = char16_t(c - u'a') < 26 ? 1 : 0;
        units |= c;
        lower |= isLower;
        out[i] = char16_t(c - isLower * (u'a' - u'A'));
    }
    if (units >= 0x80)
        return text.toUpper();
    if (!lower)
        return text;
    out[size] = u'\0';
    upper.size = size;
    return reused ? buffer : std::move(own);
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
