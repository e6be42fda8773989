#pragma once

// A way to Form1's private routine, handlers and state, for tests and
// benchmarks only: they run them exactly as the window does, on a grid of
// their choosing or on a window that never showed.
//
//   form1::Form1Probe::FilterReport(grid, 0, u"an"_s);

#include "form1/form1.h"

namespace form1 {

class Form1Probe {
public:
    static automation::Variant FilterReport(const automation::RefPtr<automation::Dispatch>& grid,
        std::int16_t columnIndex, const QString& filterValue)
    {
        return Form1::FilterReport(grid, columnIndex, filterValue);
    }

    /// Raises Load as the runtime does when the window first shows, without showing it.
    static void raiseLoad(Form1& window)
    {
        window.form().dispatchEvent([&] { window.formLoad(); });
    }

    /// Clicks Option1(index) and releases a key in Text1, each as an event, also
    /// on a window that never showed.
    static void raiseOptionClick(Form1& window, int index)
    {
        window.form().dispatchEvent([&] { window.option1Click(index); });
    }
    static void raiseKeyUp(Form1& window)
    {
        window.form().dispatchEvent([&] { window.text1KeyUp(0, 0); });
    }

    [[nodiscard]] static bool usesFilterText(const Form1& window)
    {
        return automation::isTrue(window.UseFilterText);
    }
};

} // namespace form1
