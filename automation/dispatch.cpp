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

DispId Dispatch::idOfName(QStringView) const { throw AutomationError(ErrorCode::NotSupported); }

bool Dispatch::implements(const InterfaceId& iid) const
{
    return (m_ownInterface && *m_ownInterface == iid) || iid == kIidUnknown || iid == kIidDispatch;
}

RefPtr<Dispatch> Dispatch::queryInterface(const InterfaceId& iid)
{
    RefPtr<Dispatch> result = tryQueryInterface(iid);
    if (!result)
        throw AutomationError(ErrorCode::NoInterface);
    return result;
}

void expectArgumentCount(Arguments args, std::size_t count)
{
    if (args.size() != count)
        throw AutomationError(ErrorCode::WrongArguments);
}

void expectPut(InvokeKind kind, Arguments args)
{
    if (kind != InvokeKind::Put)
        throw AutomationError(ErrorCode::WrongArguments);
    expectArgumentCount(args, 1);
}

void expectGet(InvokeKind kind, Arguments args, std::size_t count)
{
    if (kind == InvokeKind::Put)
        throw AutomationError(ErrorCode::WrongArguments);
    expectArgumentCount(args, count);
}

} // namespace automation
