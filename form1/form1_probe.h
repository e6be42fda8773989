#pragma once

// A way to Form1's private FilterReport, for tests and benchmarks only: they
// run the routine exactly as the window does, on a grid of their choosing.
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
};

} // namespace form1
