#include "report/report_handles.h"

#include "automation/automation_error.h"

namespace report {

namespace {

// Whether `a` and `b` can be the same name without case. Case is folded unit
// by unit, so names of different lengths never are; and two ASCII units are
// the same without case only when they agree in every bit but the case bit.
// The loader looks a name up for every field it adds, and most names fail here.
bool maybeSameName(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    if (a.isEmpty())
        return true;
    const char16_t x = a.front().unicode();
    const char16_t y = b.front().unicode();
    return x >= 0x80 || y >= 0x80 || (x | 0x20) == (y | 0x20);
}

} // namespace

bool isMemberName(QStringView asked, QStringView name)
{
    return maybeSameName(asked, name) && asked.compare(name, Qt::CaseInsensitive) == 0;
}

void throwUnknownMember()
{
    throw automation::AutomationError(automation::ErrorCode::NotSupported);
}

} // namespace report
