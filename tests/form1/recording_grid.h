#pragma once

// A stand-in grid that speaks the contract and writes down every call: the
// object, the member, the kind and each argument with its kind. Objects it
// hands out are recording objects too, each answering its interface id.
// It can be told to fail at the Nth call, to test what a failure leaves.

#include "automation/dispatch.h"
#include "forms/class_registry.h"
#include "forms/form.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <set>

namespace form1::testing {

struct CallLog {
    QStringList lines;
    int calls = 0;
    int failAt = 0; // 1-based; 0 never fails
    int rows = 0; // how many rows Rows enumerates; each row's items read "value"
    int records = 0; // how many records Records enumerates
    // Columns enumerates three, "Column0" to "Column2", and counts three.
    std::set<int> groupRows; // the rows (0-based) whose IsGroupRow answers True
};

class RecordingObject : public automation::Dispatch {
public:
    /// `index` is a row's place in Rows; other objects have none.
    RecordingObject(QString role, std::shared_ptr<CallLog> log, int index = -1);

    automation::Variant invoke(
        automation::DispId id, automation::InvokeKind kind, automation::Arguments args) override;
    [[nodiscard]] automation::DispId idOfName(QStringView name) const override;
    [[nodiscard]] bool implements(const automation::InterfaceId& iid) const override;

private:
    [[nodiscard]] automation::Variant result(automation::DispId id) const;

    [[nodiscard]] automation::Variant enumerator() const;

    QString m_role;
    std::shared_ptr<CallLog> m_log;
    int m_index;
};

/// The calls the runtime's status line makes after every handler: only the
/// grid's O(1) counts and its FilterText, never a record.
QStringList statusLineCalls();

/// A grid widget with a recording object, for a class registry.
forms::CreatedObject makeRecordingGrid(QWidget* parent, std::shared_ptr<CallLog> log);

/// Writes every Text, ListIndex, SetFocus, AddItem and Move of the controls
/// of `form` to `log` as "Control(index).Member", between the grid's calls.
void recordStandardControls(forms::Form& form, const std::shared_ptr<CallLog>& log);

} // namespace form1::testing
