#include "forms/class_registry.h"

#include "automation/automation_error.h"

#include <cassert>
#include <utility>

namespace forms {

namespace {
constexpr std::int32_t kCannotCreateObject = 429;
}

void ClassRegistry::registerClass(const QString& className, ClassFactory factory)
{
    m_factories.insert_or_assign(className, std::move(factory));
}

CreatedObject ClassRegistry::create(QStringView className, QWidget* parent) const
{
    const auto found = m_factories.find(className);
    if (found == m_factories.end())
        throw automation::AutomationError(kCannotCreateObject,
            QStringLiteral("Can't create object: no class named \"%1\" is registered").arg(className),
            className.toString());
    CreatedObject created = found->second(parent);
    assert(created.widget && created.object && "a class factory must make a widget and its object");
    return created;
}

} // namespace forms
