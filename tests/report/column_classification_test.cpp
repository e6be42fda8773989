// A grid reads what each column holds in slices on several threads and
// joins them; one value in the last slice, or a currency that changes
// between slices, must still make the column text, as a look at every
// value in turn would.

#include "report/report_model.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <functional>

namespace report {
namespace {

using automation::RefPtr;
using automation::Variant;

constexpr std::size_t kRecords = 3 * ReportModel::kClassifySliceRecords + 5;

struct ColumnCase {
    const char* name;
    std::function<Variant(std::size_t record)> value;
    ColumnKind kind;
};

const ColumnCase kColumns[] = {
    { "Numbers", [](std::size_t r) { return Variant(QString::number(r)); }, ColumnKind::Number },
    { "OneWordAtTheEnd",
        [](std::size_t r) {
            return Variant(r + 1 == kRecords ? QStringLiteral("many") : QString::number(r));
        },
        ColumnKind::Text },
    { "OneWordAtTheStart",
        [](std::size_t r) { return Variant(r == 0 ? QStringLiteral("many") : QString::number(r)); },
        ColumnKind::Text },
    { "SameCurrency", [](std::size_t r) { return Variant(QStringLiteral("$%1").arg(r)); },
        ColumnKind::Number },
    { "CurrencyChangesInTheLastSlice",
        [](std::size_t r) {
            return Variant((r + 1 < kRecords ? QStringLiteral("$%1") : QStringLiteral("€%1")).arg(r));
        },
        ColumnKind::Text },
    { "MissingUntilTheLastSlice",
        [](std::size_t r) { return Variant(r + 1 < kRecords ? QStringLiteral("NA") : QStringLiteral("5")); },
        ColumnKind::Number },
    { "ANumberThatIsNotAString",
        [](std::size_t r) {
            return r == kRecords / 2 ? Variant(std::int32_t { 7 }) : Variant(QString::number(r));
        },
        ColumnKind::Number },
    { "DatesThenATime",
        [](std::size_t r) {
            return Variant(r + 1 < kRecords ? QStringLiteral("2001-02-03") : QStringLiteral("10:11"));
        },
        ColumnKind::Text },
};

class ColumnClassification : public testing::TestWithParam<ColumnCase> { };

TEST_P(ColumnClassification, ReadsAsEveryValueInTurnWould)
{
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    const ColumnCase& c = GetParam();
    auto model = automation::makeRef<ReportModel>();
    model->addColumn({ QStringLiteral("A"), 0, 100, true });
    for (std::size_t r = 0; r < kRecords; ++r)
        model->addItem(model->addRecord(), c.value(r));
    model->classifyItems();
    const std::optional<ColumnType> type = model->knownTypeOf(0);
    ASSERT_TRUE(type) << "not every record was looked at";
    EXPECT_EQ(type->kind, c.kind);
    // Records added later are looked at too, and only they.
    model->addItem(model->addRecord(), Variant(QStringLiteral("later words")));
    EXPECT_FALSE(model->knownTypeOf(0));
    model->classifyItems();
    ASSERT_TRUE(model->knownTypeOf(0));
    EXPECT_EQ(model->knownTypeOf(0)->kind, ColumnKind::Text);
    QLocale::setDefault(saved);
}

INSTANTIATE_TEST_SUITE_P(Columns, ColumnClassification, testing::ValuesIn(kColumns),
    [](const testing::TestParamInfo<ColumnCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace report
