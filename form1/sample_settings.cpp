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
        automation::put(*appearance, a::kCellPaddingX, std::int32_t { 4 });
        automation::put(*appearance, a::kBackgroundColor, std::int32_t { 0xFFFFFF });
        automation::put(*appearance, a::kShowGridLines, Boolean::True);
        automation::put(*appearance, a::kGridLineColor, forms::RGB(150, 150, 20));
        automation::put(*appearance, a::kCellPaddingY, std::int32_t { 2 });
        automation::put(*appearance, a::kAlternateRowShading, Boolean::False);
    }
    namespace g = contract::grid;
    automation::put(*grid, g::kColumnsMovable, Boolean::False);
    automation::put(*grid, g::kFullRowSelection, Boolean::True);
    automation::put(*grid, g::kClickTogglesSelection, Boolean::False);
    automation::put(*grid, g::kHeaderVisible, Boolean::True);
    automation::put(*grid, g::kRowNumbersVisible, Boolean::False);
    automation::put(*grid, g::kHeaderVisible, Boolean::True);
    automation::call(*grid, g::kLoaded);
    automation::call(*grid, g::kRebuildRows);
}

} // namespace form1
