#include "report/report_handles.h"

#include "automation/automation_error.h"

namespace report {

DispId lookUpMember(std::span<const MemberName> names, QStringView name)
{
    for (const MemberName& member : names) {
        if (name.compare(QStringView(member.name), Qt::CaseInsensitive) == 0)
            return member.id;
    }
    throw automation::AutomationError(automation::ErrorCode::NotSupported);
}

} // namespace report
