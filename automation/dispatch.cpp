#include "automation/dispatch.h"

#include "automation/automation_error.h"

namespace automation {

QString kindName(InvokeKind kind)
{
    switch (kind) {
    case InvokeKind::Get: return QStringLiteral("get");
    case InvokeKind::Put: return QStringLiteral("put");
    case InvokeKind::Method: return QStringLiteral("method");
    }
    return {};
}

Variant Dispatch::invoke(DispId, InvokeKind, Arguments)
{
    throw AutomationError(ErrorCode::NotSupported);
}

DispId Dispatch::idOfName(QStringView) const
{
    throw AutomationError(ErrorCode::NotSupported);
}

bool Dispatch::implements(const InterfaceId& iid) const
{
    return *m_ownInterface == iid || iid == kIidUnknown || iid == kIidDispatch;
}

void Dispatch::throwNoInterface()
{
    throw AutomationError(ErrorCode::NoInterface);
}

void throwWrongArguments()
{
    throw AutomationError(ErrorCode::WrongArguments);
}

void throwTypeMismatch()
{
    throw AutomationError(ErrorCode::TypeMismatch);
}

} // namespace automation
