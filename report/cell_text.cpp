#include "report/cell_text.h"

#include <QTextBoundaryFinder>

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

// Breaks the lines of `text` longer than kToolTipLineLength at the last place
// within it where Unicode lets a line break, or, in a run with no such place,
// after kToolTipLineLength characters.
QString brokenLines(QStringView text)
{
    QString out;
    out.reserve(text.size() + text.size() / kToolTipLineLength + 1);
    qsizetype start = 0;
    qsizetype lastBreak = 0;
    const auto endLineAt = [&](qsizetype end) {
        out += text.sliced(start, end - start);
        out += u'\n';
        start = end;
    };
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    for (qsizetype at = breaks.toNextBoundary(); at > 0; at = breaks.toNextBoundary()) {
        if (at - start > kToolTipLineLength && lastBreak > start)
            endLineAt(lastBreak);
        while (at - start > kToolTipLineLength)
            endLineAt(start + wholeCharacters(text.sliced(start), kToolTipLineLength));
        lastBreak = at;
        if (breaks.boundaryReasons().testFlag(QTextBoundaryFinder::MandatoryBreak)) {
            out += text.sliced(start, at - start);
            start = at;
        }
    }
    out += text.sliced(start);
    return out;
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
        return brokenLines(value);
    return brokenLines(QString(value.first(wholeCharacters(value, kToolTipLength)) + u'…'));
}

} // namespace report
