#pragma once

// The two methods' rules for one filter text, in words and as patterns, and
// where they part: which wildcards Custom Code reads that FilterText takes as
// they are, and which characters the two rules case differently.
//
//   customPattern(u"?o");            // "*?O*"
//   literalPattern(u"?o");           // "*[?]O*": the text as FilterText reads it
//   caseDifferences(u"Straße", u"ss"); // one reason naming "ß"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace form1 {

/// FilterReport's pattern for `text`: "*", the text upper-cased, "*".
[[nodiscard]] QString customPattern(const QString& text);
/// The same with every wildcard of the text in brackets, so that each
/// stands for itself: Custom Code's rule with FilterText's reading of the text.
[[nodiscard]] QString literalPattern(const QString& text);
/// Whether `pattern` compiles; an invalid one raises 93 at its first match.
[[nodiscard]] bool isValidPattern(const QString& pattern);

/// One reason for each kind of wildcard in `text` (`?`, `*`, `#`, brackets):
/// what it is to Custom Code and to FilterText.
[[nodiscard]] QStringList wildcardReasons(const QString& text);
/// One reason for each character of `value` or `text` that Custom Code's
/// upper-casing and FilterText's case folding treat differently.
[[nodiscard]] QStringList caseDifferences(QStringView value, QStringView text);

/// Each method's rule for `text`, in one line; `caption` names Custom Code's column.
[[nodiscard]] QString filterTextRule(const QString& text);
[[nodiscard]] QString customCodeRule(const QString& text, const QString& caption);

} // namespace form1
