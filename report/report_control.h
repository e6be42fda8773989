#pragma once

// The grid as a control of a window: its widget and its late-bound object.
//
//   registry.registerClass(QString::fromUtf16(contract::kClassName), [](QWidget* parent) {
//       auto [widget, object] = report::createReportControl(parent);
//       return forms::CreatedObject{widget, std::move(object)};
//   });

#include "automation/dispatch.h"

#include <utility>

class QWidget;

namespace report {

/// Makes a new, empty grid and its view under `parent`. The widget is owned
/// by `parent`; the returned object is a new reference to the grid. The view
/// holds its own reference to what it shows, so the two may go in either order.
[[nodiscard]] std::pair<QWidget*, automation::RefPtr<automation::Dispatch>> createReportControl(
    QWidget* parent);

} // namespace report
