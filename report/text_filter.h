#pragma once

// The grid's FilterText test: does a text contain the filter text, ignoring case?
//
//   TextFilter filter(u"VAN h");
//   filter.matches(u"Teun, van Hemmelen");   // true
//
// Case is ignored by simple Unicode case folding, exactly as
// QStringView::contains(..., Qt::CaseInsensitive) does; no character is a
// wildcard. A filter text of plain ASCII, the usual case, takes a direct scan
// that folds as it goes, several times faster than the general search.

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

private:
    [[nodiscard]] bool matchesAscii(QStringView text) const;

    QString m_text;
    QString m_folded; // the ASCII filter text in lower case; empty when it is not ASCII
};

} // namespace report
