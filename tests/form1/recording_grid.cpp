#include "tests/form1/recording_grid.h"

#include "automation/automation_error.h"
#include "automation/enumerator.h"
#include "form1/form1_design.h"
#include "report/contract.h"

#include <QWidget>

#include <map>
#include <utility>

namespace form1::testing {

using automation::DispId;
using automation::Variant;
namespace contract = report::contract;

namespace {

constexpr DispId kAddItemId = 1000;

struct Child {
    QString role;
};

// Which member of which object hands out which object.
const std::map<std::pair<QString, DispId>, Child>& children()
{
    static const std::map<std::pair<QString, DispId>, Child> table {
        { { u"grid"_qs, contract::grid::kColumns }, { u"Columns"_qs } },
        { { u"grid"_qs, contract::grid::kRecords }, { u"Records"_qs } },
        { { u"grid"_qs, contract::grid::kAppearance }, { u"Appearance"_qs } },
        { { u"grid"_qs, contract::grid::kRows }, { u"Rows"_qs } },
        { { u"Columns"_qs, contract::columns::kAdd }, { u"column"_qs } },
        { { u"Records"_qs, contract::records::kAdd }, { u"record"_qs } },
        { { u"record"_qs, kAddItemId }, { u"item"_qs } },
        { { u"record"_qs, contract::record::kItem }, { u"item"_qs } },
        { { u"row"_qs, contract::row::kRecord }, { u"record"_qs } },
    };
    return table;
}

const std::map<QString, automation::InterfaceId>& interfaces()
{
    static const std::map<QString, automation::InterfaceId> table {
        { u"Columns"_qs, contract::kIidColumns },
        { u"column"_qs, contract::kIidColumn },
        { u"Records"_qs, contract::kIidRecords },
        { u"record"_qs, contract::kIidRecord },
        { u"item"_qs, contract::kIidRecordItem },
        { u"Appearance"_qs, contract::kIidAppearance },
        { u"Rows"_qs, contract::kIidRows },
        { u"row"_qs, contract::kIidRow },
    };
    return table;
}

QString describeCall(const QString& role, DispId id, automation::InvokeKind kind, automation::Arguments args)
{
    QStringList shown;
    for (const Variant& arg : args)
        shown << arg.debugString();
    const QString member = id == kAddItemId ? u"AddItem"_qs : QString::number(id);
    return u"%1.%2 %3(%4)"_qs.arg(role, member, automation::kindName(kind), shown.join(u", "));
}

} // namespace

RecordingObject::RecordingObject(QString role, std::shared_ptr<CallLog> log, int index)
    : m_role(std::move(role))
    , m_log(std::move(log))
    , m_index(index)
{
}

Variant RecordingObject::invoke(DispId id, automation::InvokeKind kind, automation::Arguments args)
{
    if (++m_log->calls == m_log->failAt)
        throw automation::AutomationError(automation::ErrorCode::InvalidPropertyValue, u"RecordingGrid"_qs);
    m_log->lines << describeCall(m_role, id, kind, args);
    return result(id);
}

Variant RecordingObject::result(DispId id) const
{
    if (id == automation::kDispIdNewEnum)
        return enumerator();
    if (m_role == u"Columns" && id == contract::columns::kCount)
        return std::int32_t { 3 };
    if (m_role == u"column" && id == contract::column::kCaption)
        return u"Column%1"_qs.arg(m_index);
    if (m_role == u"row" && id == contract::row::kIsGroupRow)
        return automation::toBoolean(m_log->groupRows.contains(m_index));
    if (m_role == u"item" && id == contract::item::kValue)
        return u"value"_qs;
    const auto child = children().find({ m_role, id });
    if (child == children().end())
        return {};
    return automation::makeRef<RecordingObject>(child->second.role, m_log);
}

Variant RecordingObject::enumerator() const
{
    static const std::map<QString, QString> elements { { u"Rows"_qs, u"row"_qs },
        { u"Records"_qs, u"record"_qs }, { u"Columns"_qs, u"column"_qs } };
    const auto element = elements.find(m_role);
    const int count = element == elements.end() ? 0
        : m_role == u"Rows"                     ? m_log->rows
        : m_role == u"Records"                  ? m_log->records
                                                : 3;
    const QString role = element == elements.end() ? QString() : element->second;
    return automation::makeIndexedEnumerator(
        static_cast<std::size_t>(count), [log = m_log, role](std::size_t i) {
            return Variant(automation::makeRef<RecordingObject>(role, log, static_cast<int>(i)));
        });
}

DispId RecordingObject::idOfName(QStringView name) const
{
    if (m_role == u"record"
        && name.compare(QStringView(contract::record::kAddItem), Qt::CaseInsensitive) == 0)
        return kAddItemId;
    return Dispatch::idOfName(name);
}

bool RecordingObject::implements(const automation::InterfaceId& iid) const
{
    const auto own = interfaces().find(m_role);
    return (own != interfaces().end() && own->second == iid) || Dispatch::implements(iid);
}

forms::CreatedObject makeRecordingGrid(QWidget* parent, std::shared_ptr<CallLog> log)
{
    return { new QWidget(parent), automation::makeRef<RecordingObject>(u"grid"_qs, std::move(log)) };
}

void recordStandardControls(forms::Form& form, const std::shared_ptr<CallLog>& log)
{
    for (const forms::ControlDesign& design : form1Design().controls) {
        form.control(design.name, design.index)
            .setCallHook([log](const forms::Control& control, forms::ControlMember member) {
                log->lines << u"%1(%2).%3"_qs.arg(control.name())
                                  .arg(control.index())
                                  .arg(forms::controlMemberName(member));
            });
    }
}

QStringList statusLineCalls()
{
    return { u"grid.14 get()"_qs, u"Records.1 get()"_qs, u"Records.3 get()"_qs, u"grid.18 get()"_qs,
        u"Rows.1 get()"_qs, u"grid.33 get()"_qs };
}

} // namespace form1::testing
