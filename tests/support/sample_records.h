#pragma once

// The sample report the window loads, as the tests expect to see it: six
// records of name, age and birth date, record 1 first.
//
//   kSampleRecords[3][0];   // "Dazoza, ?", the name of record 4
//   kSampleNames.indexOf(u"Pendry, Tobin"_s);   // 1

#include <QString>
#include <QStringList>

namespace testsupport {

// Inline, and in this order, so that the names are made after the records
// wherever the header is included, before any test runs.
inline const QStringList kSampleRecords[6] = {
    { u"Hollick, Brandt"_qs, u"40"_qs, u"19-10-1968"_qs },
    { u"Pendry, Tobin"_qs, u"40"_qs, u"18-10-1968"_qs },
    { u"Marwick, Ulysses"_qs, u"39"_qs, u"18-10-1969"_qs },
    { u"Dazoza, ?"_qs, u"25"_qs, u"18-11-1983"_qs },
    { u"Teun, van Hemmelen"_qs, u"39"_qs, u"18-11-1969"_qs },
    { u"Some, Member"_qs, u"40"_qs, u"19-10-1968"_qs },
};

/// The names of the records, record 1 first.
inline const QStringList kSampleNames = [] {
    QStringList names;
    for (const QStringList& record : kSampleRecords)
        names << record.first();
    return names;
}();

} // namespace testsupport
