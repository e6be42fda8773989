#pragma once

// The tests' way to Form1's private routine.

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
