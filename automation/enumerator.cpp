#include "automation/enumerator.h"

#include "automation/automation_error.h"

namespace automation {
namespace {

class IndexedEnumerator final : public Enumerator {
public:
    IndexedEnumerator(std::size_t count, std::function<Variant(std::size_t)> element)
        : m_count(count)
        , m_element(std::move(element))
    {
    }

    std::optional<Variant> next() override
    {
        if (m_next >= m_count)
            return std::nullopt;
        return m_element(m_next++);
    }

private:
    std::size_t m_count;
    std::size_t m_next = 0;
    std::function<Variant(std::size_t)> m_element;
};

} // namespace

bool Enumerator::implements(const InterfaceId& iid) const
{
    return iid == kIidEnumVariant || iid == kIidUnknown;
}

RefPtr<Enumerator> makeIndexedEnumerator(std::size_t count, std::function<Variant(std::size_t)> element)
{
    return makeRef<IndexedEnumerator>(count, std::move(element));
}

RefPtr<Enumerator> newEnum(Dispatch& collection)
{
    const Variant result = collection.invoke(kDispIdNewEnum, InvokeKind::Get, {});
    RefPtr<Dispatch> object = result.toObject()->queryInterface(kIidEnumVariant);
    auto* enumerator = dynamic_cast<Enumerator*>(object.get());
    if (!enumerator)
        throw AutomationError(ErrorCode::NoInterface);
    return RefPtr<Enumerator>::retain(enumerator);
}

EachRange each(Dispatch& collection)
{
    return EachRange(newEnum(collection));
}

} // namespace automation
