#include "tests/form1/failing_grid.h"

#include "automation/automation_error.h"
#include "automation/enumerator.h"
#include "form1/form1_design.h"
#include "report/contract.h"
#include "report/report_control.h"
#include "report/report_grid.h"

#include <utility>

namespace form1::testing {

using automation::Arguments;
using automation::Dispatch;
using automation::DispId;
using automation::InvokeKind;
using automation::RefPtr;
using automation::Variant;
namespace contract = report::contract;

void FaultPlan::enter(const QString& call)
{
    calls << call;
    if (beforeCall)
        beforeCall();
    const int k = static_cast<int>(calls.size());
    if (k == failAt)
        throw automation::AutomationError(
            kInjectedError, u"Injected failure at call %1"_qs.arg(k), u"FaultPlan"_qs);
}

QString FaultPlan::errorText(int k)
{
    return u"Run-time error '%1': Injected failure at call %2"_qs.arg(kInjectedError).arg(k);
}

namespace {

// A readable name for the log: the contract interface the object answers.
QString roleOf(const Dispatch& object)
{
    static const std::pair<automation::InterfaceId, const char16_t*> roles[] = {
        { contract::kIidColumns, u"Columns" },
        { contract::kIidColumn, u"column" },
        { contract::kIidRecords, u"Records" },
        { contract::kIidRecord, u"record" },
        { contract::kIidRecordItem, u"item" },
        { contract::kIidAppearance, u"Appearance" },
        { contract::kIidRows, u"Rows" },
        { contract::kIidRow, u"row" },
    };
    for (const auto& [iid, role] : roles) {
        if (object.implements(iid))
            return QString::fromUtf16(role);
    }
    return u"grid"_qs;
}

Variant wrap(const Variant& value, const std::shared_ptr<FaultPlan>& plan);

class FailingEnumerator final : public automation::Enumerator {
public:
    FailingEnumerator(RefPtr<automation::Enumerator> inner, std::shared_ptr<FaultPlan> plan)
        : m_inner(std::move(inner))
        , m_plan(std::move(plan))
    {
    }

    std::optional<Variant> next() override
    {
        m_plan->enter(u"enumerator.next"_qs);
        std::optional<Variant> element = m_inner->next();
        if (!element)
            return element;
        return wrap(*element, m_plan);
    }

private:
    RefPtr<automation::Enumerator> m_inner;
    std::shared_ptr<FaultPlan> m_plan;
};

class FailingObject final : public Dispatch {
public:
    FailingObject(RefPtr<Dispatch> inner, std::shared_ptr<FaultPlan> plan)
        : m_inner(std::move(inner))
        , m_role(roleOf(*m_inner))
        , m_plan(std::move(plan))
    {
    }

    Variant invoke(DispId id, InvokeKind kind, Arguments args) override
    {
        QStringList shown;
        for (const Variant& arg : args)
            shown << arg.debugString();
        m_plan->enter(
            u"%1.%2 %3(%4)"_qs.arg(m_role).arg(id).arg(automation::kindName(kind), shown.join(u", ")));
        return wrap(m_inner->invoke(id, kind, args), m_plan);
    }

    DispId idOfName(QStringView name) const override
    {
        m_plan->enter(u"%1.idOfName(%2)"_qs.arg(m_role, name.toString()));
        return m_inner->idOfName(name);
    }

    bool implements(const automation::InterfaceId& iid) const override { return m_inner->implements(iid); }

private:
    RefPtr<Dispatch> m_inner;
    QString m_role;
    std::shared_ptr<FaultPlan> m_plan;
};

Variant wrap(const Variant& value, const std::shared_ptr<FaultPlan>& plan)
{
    if (!value.isObject())
        return value;
    const RefPtr<Dispatch> object = value.toObject();
    if (auto* enumerator = dynamic_cast<automation::Enumerator*>(object.get()))
        return automation::makeRef<FailingEnumerator>(
            RefPtr<automation::Enumerator>::retain(enumerator), plan);
    return automation::makeRef<FailingObject>(object, plan);
}

} // namespace

forms::CreatedObject makeFailingGrid(
    QWidget* parent, std::shared_ptr<FaultPlan> plan, RefPtr<report::ReportModel>* model)
{
    auto [widget, object] = report::createReportControl(parent);
    if (model)
        *model = dynamic_cast<report::ReportGrid&>(*object).model();
    return { widget, automation::makeRef<FailingObject>(std::move(object), std::move(plan)) };
}

void failStandardControls(forms::Form& form, const std::shared_ptr<FaultPlan>& plan)
{
    for (const forms::ControlDesign& design : form1Design().controls) {
        form.control(design.name, design.index)
            .setCallHook([plan](const forms::Control& control, forms::ControlMember member) {
                plan->enter(u"%1(%2).%3"_qs.arg(control.name())
                                .arg(control.index())
                                .arg(forms::controlMemberName(member)));
            });
    }
}

} // namespace form1::testing
