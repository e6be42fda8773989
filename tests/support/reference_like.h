#pragma once

// An obviously correct wildcard matcher for short inputs, to check Like
// against: it tries every length a star could take and reads each list where
// it meets it. It works on code points, compares letters without case and
// orders ranges by the en_US collation, the locale the suites run under. Its
// time grows exponentially with the stars, so keep inputs short.
//
//   ReferenceLike(U"*A[!0-9]").match(U"xab");      // true
//   ReferenceLike::match(u"[z-a]"_s, u"q"_s);      // nothing: the pattern is invalid

#include <QCollator>
#include <QLocale>
#include <QString>

#include <optional>
#include <string>

namespace testsupport {

class ReferenceLike {
public:
    explicit ReferenceLike(std::u32string pattern);

    /// Whether the whole of `value` matches; nothing when the pattern is invalid.
    std::optional<bool> match(std::u32string value);

    /// The same for UTF-16 text.
    static std::optional<bool> match(const QString& pattern, const QString& value);

private:
    struct List {
        std::u32string body; // the text between "[" and the first "]" after it
        std::size_t next = std::u32string::npos; // just past the "]"
    };

    List listAt(std::size_t open) const;
    bool sortsAfter(char32_t a, char32_t b) const;
    bool isValid() const;
    bool inList(const std::u32string& body, char32_t c) const;
    bool matchList(std::size_t p, std::size_t v) const;
    bool matchFrom(std::size_t p, std::size_t v) const;

    std::u32string m_pattern;
    std::u32string m_value;
    QCollator m_collator { QLocale(QLocale::English, QLocale::UnitedStates) };
};

} // namespace testsupport
