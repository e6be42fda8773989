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

ModelHandle::ModelHandle(RefPtr<ReportModel> model, const automation::InterfaceId& iid)
    : m_model(std::move(model))
    , m_iid(iid)
{
}

bool ModelHandle::implements(const automation::InterfaceId& iid) const
{
    return iid == m_iid || Dispatch::implements(iid);
}

} // namespace report
