#pragma once

// The program's one window: a report grid under a band of filter controls.
// Each key release in Text1 filters the grid, either by the grid's own
// FilterText or by FilterReport's wildcard rule on the column chosen in
// ComboCols; Reset shows every record again.

#include "automation/dispatch.h"
#include "automation/variant.h"
#include "forms/class_registry.h"
#include "forms/form.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace form1 {

class Form1 {
public:
    /// Builds the window; the grid is made by the class registered in `registry`
    /// under the grid's class name.
    explicit Form1(const forms::ClassRegistry& registry);
    ~Form1();
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    /// Raises Load, then shows the window.
    void show();
    [[nodiscard]] forms::Form& form() { return *m_form; }

    /// Gives the empty grid its columns, the sample records and its settings,
    /// then has it build its rows. Returns empty.
    automation::Variant LoadReport();

private:
    friend class Form1Probe; // the tests' way to the private routine

    /// Hides every displayed record whose item `ColumnIndex` does not contain
    /// `FilterValue` as a wildcard pattern, ignoring case, then rebuilds the
    /// rows. It only narrows. Returns empty.
    static automation::Variant FilterReport(const automation::RefPtr<automation::Dispatch>& Grid,
                                            const std::int16_t& ColumnIndex, const QString& FilterValue);

    /// The grid control's object, fetched from the window: a new reference.
    [[nodiscard]] automation::RefPtr<automation::Dispatch> wndReportControlFiles() const;

    void formLoad();
    void formResize(float scaleWidth, float scaleHeight);
    void option1Click(int index);
    void text1KeyUp(int keyCode, int shift);
    void command1Click();

    std::unique_ptr<forms::Form> m_form;
    // True: key releases set the grid's FilterText. False: they run FilterReport.
    automation::Boolean UseFilterText = automation::Boolean::True; // NOLINT(readability-identifier-naming)
};

} // namespace form1
