#include "form1/comparison_rules.h"

#include "automation/automation_error.h"
#include "forms/like.h"
#include "forms/text_functions.h"

#include <QSet>

#include <string_view>

namespace form1 {
namespace {

using automation::Variant;

constexpr char16_t kWildcards[] = u"?*#[";

QString upper(const QString& text)
{
    return forms::UCase(Variant(text)).toString();
}

// The key each rule compares a character by: Custom Code upper-cases the
// whole text and then matches each character by its folded capital;
// FilterText folds each character alone, by simple case folding.
QString folded(const QString& text)
{
    QString result;
    for (const char32_t c : text.toUcs4()) {
        const char32_t f = QChar::toCaseFolded(c);
        result += QString::fromUcs4(&f, 1);
    }
    return result;
}

QString customKey(char32_t c)
{
    QString key;
    for (const char32_t u : QString::fromUcs4(&c, 1).toUpper().toUcs4()) {
        const char32_t k = QChar::toUpper(QChar::toCaseFolded(u));
        key += QString::fromUcs4(&k, 1);
    }
    return key;
}

QString filterKey(char32_t c)
{
    return folded(QString::fromUcs4(&c, 1));
}

// Whether the rules part on `c`: Custom Code's key, folded, is not
// FilterText's, or FilterText's, upper-cased, is not Custom Code's.
bool rulesDiffer(char32_t c)
{
    const QString custom = customKey(c);
    const QString filter = filterKey(c);
    return folded(custom) != filter || filter.toUpper() != custom;
}

QString wildcardReason(char16_t wildcard)
{
    switch (wildcard) {
    case u'?': return QStringLiteral("`?` is any one character to Custom Code and a plain `?` to FilterText");
    case u'*':
        return QStringLiteral("`*` is any run of characters to Custom Code and a plain `*` to FilterText");
    case u'#': return QStringLiteral("`#` is any one digit to Custom Code and a plain `#` to FilterText");
    default:
        return QStringLiteral(
            "`[…]` is one character of a list to Custom Code and plain brackets to FilterText");
    }
}

QString wildcardMeaning(char16_t wildcard)
{
    switch (wildcard) {
    case u'?': return QStringLiteral("? any one character");
    case u'*': return QStringLiteral("* any run");
    case u'#': return QStringLiteral("# any digit");
    default: return QStringLiteral("[…] one of a list");
    }
}

} // namespace

QString customPattern(const QString& text)
{
    return u'*' + upper(text) + u'*';
}

QString literalPattern(const QString& text)
{
    QString escaped;
    for (const QChar c : upper(text)) {
        if (QStringView(kWildcards).contains(c))
            escaped += u'[' + QString(c) + u']';
        else
            escaped += c;
    }
    return u'*' + escaped + u'*';
}

bool isValidPattern(const QString& pattern)
{
    try {
        (void)forms::LikePattern(pattern).matches(u"");
        return true;
    } catch (const automation::AutomationError&) {
        return false;
    }
}

QStringList wildcardReasons(const QString& text)
{
    QStringList reasons;
    for (const char16_t wildcard : std::u16string_view(kWildcards)) {
        if (text.contains(QChar(wildcard)))
            reasons << wildcardReason(wildcard);
    }
    return reasons;
}

QStringList caseDifferences(QStringView value, QStringView text)
{
    QStringList reasons;
    QSet<char32_t> seen;
    for (const char32_t c : (value.toString() + text.toString()).toUcs4()) {
        if (c < 0x80 || seen.contains(c) || !rulesDiffer(c))
            continue;
        seen.insert(c);
        const QString shown = QString::fromUcs4(&c, 1);
        reasons << QStringLiteral("'%1' upper-cases to '%2' for Custom Code and folds to '%3' for FilterText")
                       .arg(shown, shown.toUpper(), filterKey(c));
    }
    return reasons;
}

QString filterTextRule(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("Grid FilterText: no text, so every visible record");
    return QStringLiteral("Grid FilterText: records holding \"%1\" in any column, as typed, ignoring case")
        .arg(text);
}

QString customCodeRule(const QString& text, const QString& caption)
{
    QString rule = QStringLiteral("Custom Code: UCase(%1) Like \"%2\"").arg(caption, customPattern(text));
    QStringList meanings { QStringLiteral("* at each end: anywhere in the value") };
    for (const char16_t wildcard : std::u16string_view(kWildcards)) {
        if (text.contains(QChar(wildcard)))
            meanings << wildcardMeaning(wildcard);
    }
    return rule + QStringLiteral(" · ") + meanings.join(QStringLiteral(", "));
}

} // namespace form1
