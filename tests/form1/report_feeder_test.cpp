// ReportFeeder against a grid that keeps every value AddItem is given, as a
// grid of another make may: each kept value must stay the field it was, also
// after the feeder has handed on the fields that follow.

#include "automation/dispatch.h"
#include "automation/ref_ptr.h"
#include "form1/report_feeder.h"
#include "report/contract.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace form1::testing {
namespace {

using automation::Arguments;
using automation::Dispatch;
using automation::DispId;
using automation::InvokeKind;
using automation::RefPtr;
using automation::Variant;
namespace contract = report::contract;

using Kept = std::vector<Variant>;

class KeepingRecord final : public Dispatch {
public:
    explicit KeepingRecord(std::shared_ptr<Kept> kept)
        : Dispatch(&contract::kIidRecord)
        , m_kept(std::move(kept))
    {
    }
    Variant invoke(DispId, InvokeKind, Arguments args) override
    {
        m_kept->push_back(args[0]);
        return {};
    }
    [[nodiscard]] DispId idOfName(QStringView) const override { return 1; }

private:
    std::shared_ptr<Kept> m_kept;
};

// The grid and its Records in one: Records gives itself, Add a new record.
class KeepingGrid final : public Dispatch {
public:
    bool implements(const automation::InterfaceId& iid) const override
    {
        return iid == contract::kIidRecords || Dispatch::implements(iid);
    }
    Variant invoke(DispId id, InvokeKind, Arguments) override
    {
        if (id == contract::grid::kRecords)
            return RefPtr<Dispatch>::retain(this);
        return RefPtr<Dispatch>(automation::makeRef<KeepingRecord>(kept));
    }

    std::shared_ptr<Kept> kept = std::make_shared<Kept>();
};

// A kept value's characters, read here, where the sanitizer sees every read.
QString textOf(const Variant& value)
{
    QString text;
    for (const QChar c : value.stringRef())
        text.append(c);
    return text;
}

TEST(ReportFeeder, KeptValuesStayTheFieldsTheyWere)
{
    const RefPtr<KeepingGrid> grid = automation::makeRef<KeepingGrid>();
    ReportFeeder feeder { RefPtr<Dispatch>(grid) };
    // Fields of every length, shorter and longer than the one before, and empty ones.
    const QStringList fields { u"Hollick, Brandt"_qs, u"40"_qs, u""_qs, u"Dazoza, ?"_qs, u"Åse"_qs,
        u"19-10-1968"_qs };
    {
        // The blocks go before the kept values are read, as a reader's blocks do.
        data::RowBlock first(3);
        first.append({ fields[0], fields[1], fields[2] });
        data::RowBlock second(3);
        second.append({ fields[3], fields[4], fields[5] });
        feeder.addRows(first);
        feeder.addRows(second);
    }

    ASSERT_EQ(grid->kept->size(), std::size_t(fields.size()));
    for (qsizetype i = 0; i < fields.size(); ++i)
        EXPECT_EQ(textOf(grid->kept->at(std::size_t(i))), fields[i]) << "field " << i;
    EXPECT_EQ(feeder.recordsAdded(), 2);
}

} // namespace
} // namespace form1::testing
