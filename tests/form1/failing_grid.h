#pragma once

// The real grid and the window's standard controls, made to fail one chosen
// call. Every object the grid hands out is wrapped too, enumerators and their
// elements included, and all of them count their calls on one shared plan
// together with the controls' Text, ListIndex, SetFocus, AddItem and Move. The
// k-th call of all raises an error naming k; the others reach the real grid,
// so its model and its view do the work.
//
//   auto plan = std::make_shared<FaultPlan>();
//   registry.registerClass(className, [plan](QWidget* parent) { return makeFailingGrid(parent, plan); });
//   Form1 window(registry);
//   failStandardControls(window.form(), plan);
//   plan->failAt = 3;   // the third call raises 440

#include "automation/dispatch.h"
#include "forms/class_registry.h"
#include "forms/form.h"
#include "report/report_model.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace form1::testing {

/// The number the injected failure raises.
inline constexpr std::int32_t kInjectedError = 440;

struct FaultPlan {
    int failAt = 0; // 1-based; 0 never fails
    QStringList calls; // every call made, the failing one included
    // Runs before each call reaches its object; the tests take snapshots here.
    std::function<void()> beforeCall;

    /// Logs `call`, runs beforeCall, and raises when it is the failAt-th.
    void enter(const QString& call);
    /// The error strip's text for the failure at call `k`.
    [[nodiscard]] static QString errorText(int k);
};

/// The real grid under `parent`, with its object wrapped to count and fail on
/// `plan`. Sets `model`, when given, to the real grid's model, for reading
/// what the calls did.
forms::CreatedObject makeFailingGrid(QWidget* parent, std::shared_ptr<FaultPlan> plan,
    automation::RefPtr<report::ReportModel>* model = nullptr);

/// Makes every control of `form` count Text, ListIndex, SetFocus, AddItem and Move on `plan`.
void failStandardControls(forms::Form& form, const std::shared_ptr<FaultPlan>& plan);

} // namespace form1::testing
