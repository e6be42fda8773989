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
// that no text and no filter text take more than linear time.

#include "automation/folded_scan.h"
#include "automation/two_way_search.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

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
    QString m_foldedAll; // the filter text folded a code point at a time
    automation::TwoWayFactor m_factor; // m_foldedAll's, for the Two-Way search
    // A filter text that begins with a low surrogate or ends with a high one
    // is compared by Qt, which reads those halves as lone even where the text
    // pairs them.
    bool m_qtDecides = false;
    QString m_folded; // the ASCII filter text in lower case; empty when it is not ASCII
    QByteArray m_foldedLatin1; // m_folded a byte a unit
    automation::FoldedScan m_scanReadingAhead = automation::foldedScanReadingAhead();
    bool m_foldsFromBeyondAscii = false; // m_folded holds a k or an s
};

} // namespace report
