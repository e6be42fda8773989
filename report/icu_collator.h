#pragma once

// ICU's collator for the text order, opened by whichever thread uses it.
//
//   const Collator collator = openTextCollator();
//   if (collator)
//       ucol_getSortKey(collator.get(), ...);   // as textCollator() orders texts
//
// The order is textCollator()'s: its locale, case-insensitive, with runs of
// digits compared as numbers. A collator is for one thread at a time.

#include <QByteArray>
#include <QLocale>

#include <unicode/ucol.h>

#include <memory>

namespace report {

struct CloseCollator {
    void operator()(UCollator* collator) const { ucol_close(collator); }
};
using Collator = std::unique_ptr<UCollator, CloseCollator>;

/// The locale textCollator() follows, as ICU names it.
inline QByteArray collatorLocale()
{
    const QLocale locale;
    return locale.language() == QLocale::C ? QByteArray("en_US") : locale.name().toLatin1();
}

/// A collator of `locale` with textCollator()'s settings, or null where ICU cannot open one.
inline Collator openTextCollator(const QByteArray& locale = collatorLocale())
{
    UErrorCode status = U_ZERO_ERROR;
    Collator collator(ucol_open(locale.constData(), &status));
    if (U_FAILURE(status))
        return nullptr;
    // As QCollator sets them for a case-insensitive, numeric order.
    ucol_setAttribute(collator.get(), UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(collator.get(), UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    return U_FAILURE(status) ? nullptr : std::move(collator);
}

} // namespace report
