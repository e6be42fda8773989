#include "report/cell_text.h"

#include <algorithm>

namespace report {
namespace {

// The length of the first line within the first `limit` characters.
qsizetype firstLineLength(QStringView value, qsizetype limit)
{
    const QStringView head = value.first(std::min(value.size(), limit));
    const auto end = std::find_if(head.begin(), head.end(), [](QChar c) { return c == u'\n' || c == u'\r'; });
    return end - head.begin();
}

// Cutting between the halves of a surrogate pair would leave half a character.
qsizetype wholeCharacters(QStringView value, qsizetype length)
{
    if (length > 0 && length < value.size() && value[length - 1].isHighSurrogate())
        return length - 1;
    return length;
}

} // namespace

bool isCut(QStringView value)
{
    return firstLineLength(value, kShownLength) < value.size();
}

QString shownText(const QString& value)
{
    const qsizetype length = wholeCharacters(value, firstLineLength(value, kShownLength));
    if (length == value.size())
        return value;
    return value.first(length) + u'…';
}

QString toolTipText(const QString& value)
{
    if (value.size() <= kToolTipLength)
        return value;
    return value.first(wholeCharacters(value, kToolTipLength)) + u'…';
}

} // namespace report
