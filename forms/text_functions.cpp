#include "forms/text_functions.h"

#include <algorithm>

namespace forms {
namespace {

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
    QString upper(text.size(), Qt::Uninitialized);
    std::transform(begin, end, upper.data(), [](QChar c) {
        return c >= u'a' && c <= u'z' ? QChar(c.unicode() - (u'a' - u'A')) : c;
    });
    return upper;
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
