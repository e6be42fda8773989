#include "form1/sample_settings.h"

#include "automation/late_bound.h"
#include "forms/rgb.h"
#include "report/contract.h"

namespace form1 {

using automation::Boolean;
namespace contract = report::contract;

void applySampleSettings(const automation::RefPtr<automation::Dispatch>& grid)
{
    {
        const automation::RefPtr<automation::Dispatch> appearance
            = automation::getObject(*grid, contract::grid::kAppearance, contract::kIidAppearance);
        namespace a = contract::appearance;
        automation::put(*appearance, a::kSetting7, std::int32_t { 4 });
        automation::put(*appearance, a::kSetting18, std::int32_t { 0xFFFFFF });
        automation::put(*appearance, a::kSetting51, Boolean::True);
        automation::put(*appearance, a::kSetting54, forms::RGB(150, 150, 20));
        automation::put(*appearance, a::kSetting53, std::int32_t { 2 });
        automation::put(*appearance, a::kSetting38, Boolean::False);
    }
    namespace g = contract::grid;
    automation::put(*grid, g::kSetting27, Boolean::False);
    automation::put(*grid, g::kSetting29, Boolean::True);
    automation::put(*grid, g::kSetting71, Boolean::False);
    automation::put(*grid, g::kSetting11, Boolean::True);
    automation::put(*grid, g::kSetting70, Boolean::False);
    automation::put(*grid, g::kSetting11, Boolean::True);
    automation::call(*grid, g::kLoaded);
    automation::call(*grid, g::kRebuildRows);
}

} // namespace form1
