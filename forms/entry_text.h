#pragma once

// What a list box shows of an entry, however long: a combo box measures and
// paints its entries whole, so a list of a file's captions would stop the
// window for seconds at each repaint over one of some megabytes.
//
//   shownEntryText(u"Name"_s);          // unchanged
//   shownEntryText(u"Top\nBottom"_s);   // "Top…"
//
// The entry keeps its whole text as the list's Text; only what it shows is cut.

#include <QString>

#include <algorithm>

namespace forms {

/// The most of an entry a list shows, and its tool tip.
inline constexpr qsizetype kShownEntryLength = 1000;
inline constexpr qsizetype kEntryToolTipLength = 4000;

/// `text` up to its first line break and at most `limit` characters, with
/// "…" after it where it was cut; `text` itself where it was not.
[[nodiscard]] inline QString cutEntryText(const QString& text, qsizetype limit, bool toFirstLine)
{
    const QStringView head = QStringView(text).first(std::min(text.size(), limit));
    qsizetype length = toFirstLine
        ? std::find_if(head.begin(), head.end(), [](QChar c) { return c == u'\n' || c == u'\r'; })
            - head.begin()
        : head.size();
    if (length == text.size())
        return text;
    // Not between the halves of a surrogate pair.
    if (length > 0 && text[length - 1].isHighSurrogate())
        --length;
    return text.first(length) + u'…';
}

[[nodiscard]] inline QString shownEntryText(const QString& text)
{
    return cutEntryText(text, kShownEntryLength, true);
}

[[nodiscard]] inline QString entryToolTip(const QString& text)
{
    return cutEntryText(text, kEntryToolTipLength, false);
}

} // namespace forms
