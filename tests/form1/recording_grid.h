#pragma once

// A stand-in grid that speaks the contract and writes down every call: the
// object, the member, the kind and each argument with its kind. Objects it
// hands out are recording objects too, each answering its interface id.
// It can be told to fail at the Nth call, to test what a failure leaves.

#include "automation/dispatch.h"
#include "forms/class_registry.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace form1::testing {

struct CallLog {
    QStringList lines;
    int calls = 0;
    int failAt = 0; // 1-based; 0 never fails
    int rows = 0;   // how many rows Rows enumerates; each row's item 0 reads "value"
};

class RecordingObject : public automation::Dispatch {
public:
    RecordingObject(QString role, std::shared_ptr<CallLog> log);

    automation::Variant invoke(automation::DispId id, automation::InvokeKind kind,
                               automation::Arguments args) override;
    [[nodiscard]] automation::DispId idOfName(QStringView name) const override;
    [[nodiscard]] bool implements(const automation::InterfaceId& iid) const override;

private:
    [[nodiscard]] automation::Variant result(automation::DispId id) const;

    QString m_role;
    std::shared_ptr<CallLog> m_log;
};

/// A grid widget with a recording object, for a class registry.
forms::CreatedObject makeRecordingGrid(QWidget* parent, std::shared_ptr<CallLog> log);

} // namespace form1::testing
