#pragma once

// The grid's FilterText test: does a text contain the filter text, ignoring case?
//
//   TextFilter filter(u"VAN h");
//   filter.matches(u"Teun, van Hemmelen");   // true
//
// Case is ignored by simple Unicode case folding, exactly as
// QStringView::contains(..., Qt::CaseInsensitive) does; no character is a
// wildcard. A filter text of plain ASCII, the usual case, takes a vector scan
// that folds ASCII as it goes (folded_scan.h) in place of the general
// search; the two characters outside ASCII that fold into it, the
// Kelvin sign and the long s, are looked for apart. Neither is Latin-1, so
// Latin-1 text takes the ASCII scan alone. Any other search, the general
// one included, is a Two-Way search over the text folded as it is read, so
// that no text and no filter text take more than linear time, lone
// surrogates at the filter text's ends included.

#include "automation/folded_scan.h"
#include "automation/two_way_search.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <string>

namespace report {

class TextFilter {
public:
    explicit TextFilter(QStringView text);

    /// Whether every text matches: the filter text is empty.
    [[nodiscard]] bool isEmpty() const { return m_text.isEmpty(); }
    /// Whether `text` contains the filter text, ignoring case.
    [[nodiscard]] bool matches(QStringView text) const;
    /// The same for Latin-1 text, which the ASCII scan reads a byte a unit.
    [[nodiscard]] bool matches(QLatin1StringView text) const;
    /// As matches, adding the scan's compares to `steps`, so that tests can
    /// bound the work without timing it.
    [[nodiscard]] bool matches(QStringView text, std::size_t& steps) const;
    /// The same for Latin-1 text followed by automation::kLatin1ReadAhead
    /// readable bytes, as a text column's are: the ASCII scan then takes
    /// vectors even for short texts.
    [[nodiscard]] bool matchesReadingAhead(QLatin1StringView text) const
    {
        if (!m_folded.isEmpty())
            return m_scanReadingAhead(
                text.data(), text.size(), m_foldedLatin1.constData(), m_foldedLatin1.size());
        return matches(text);
    }

private:
    template <typename Count> [[nodiscard]] bool matchesCounting(QStringView text, Count count) const;
    /// The vector scan for the ASCII filter text, counted only when `count` counts.
    template <typename Count> [[nodiscard]] bool containsFoldedAscii(QStringView text, Count count) const;
    /// The filter text against `text` by the Two-Way search, every code point folded.
    template <typename Text, typename Count> [[nodiscard]] bool matchesFolding(Text text, Count count) const;

    QString m_text;
    // The filter text's keys: each unit folded a code point at a time, the
    // low half of a pair marked apart from a lone low half (foldedKeyAt).
    std::u32string m_foldedAll;
    automation::TwoWayFactor m_factor; // m_foldedAll's, for the Two-Way search
    // A filter text of one lone half is compared by Qt, which then folds
    // every unit of the text on its own, pairs or not, in linear time.
    bool m_qtDecides = false;
    QString m_folded; // the ASCII filter text in lower case; empty when it is not ASCII
    QByteArray m_foldedLatin1; // m_folded a byte a unit
    automation::FoldedScan m_scanReadingAhead = automation::foldedScanReadingAhead();
    bool m_foldsFromBeyondAscii = false; // m_folded holds a k or an s
};

} // namespace report
