#pragma once

// The records the sort benchmarks order: one column in each form the grid
// reads, with each value's true key kept beside it, so that an order made
// from those keys checks the grid's.
//
//   SortData data = fillSortModel(*grid->model(), 1'000'000);
//   data.keys[kGrouped][r];   // the number record r's "1,234.50" stands for; +inf where missing

#include "report/report_model.h"

#include <array>
#include <cstdint>
#include <vector>

namespace bench {

enum SortForm {
    kNumber, // -4999.37
    kDate, // 18-10-1990
    kText, // "Wexlin, Moradi"
    kGrouped, // 1,234,567.89, one value in a hundred NA
    kEuro, // 1.234.567,89 €
    kIsoDateTime, // 2001-05-03T14:02:11.250+05:30
    kDotDate, // 18.10.1990
    kMonthFirst, // 10/18/1990
    kAccented, // "Wéxlin, Mörádi"
    kFewNames, // one of 100 names
    kFormCount
};

/// The caption of a form's column: "grouped numbers".
[[nodiscard]] const char* formName(SortForm form);
/// Whether the form's keys are texts, which only a collator orders.
[[nodiscard]] bool isTextForm(SortForm form);

struct SortData {
    std::array<std::vector<double>, kFormCount> keys; // by form, then record; empty for text forms
};

/// Adds a column for every form and `records` records to `model`, finishes
/// loading and rebuilds its rows. With `textOnly`, the number and date columns
/// stay empty, which spares ten million records most of their memory.
enum class Forms { All, TextOnly };
SortData fillSortModel(report::ReportModel& model, int records, Forms forms = Forms::All);

} // namespace bench
