// Both methods at 100,000 generated records give the rows of a plain loop
// written here: the grid's FilterText with RebuildRows, and FilterReport
// through the contract, narrowing as the window does key by key.

#include "automation/late_bound.h"
#include "data/sample_generator.h"
#include "form1/form1_probe.h"
#include "report/contract.h"
#include "report/report_grid.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace form1 {
namespace {

using namespace automation;
namespace contract = report::contract;

constexpr int kRecords = 100'000;

class ScaleTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_records = new std::vector<data::SampleRecord>;
        data::SampleGenerator generator;
        for (int i = 0; i < kRecords; ++i)
            s_records->push_back(generator.next());
    }
    static void TearDownTestSuite()
    {
        delete s_records;
        s_records = nullptr;
    }

    void SetUp() override
    {
        // Loaded by the calls LoadReport makes, a collection object per call.
        const QStringList captions = data::SampleGenerator::captions();
        for (std::int32_t i = 0; i < captions.size(); ++i) {
            const RefPtr<Dispatch> columns
                = getObject(*m_grid, contract::grid::kColumns, contract::kIidColumns);
            call(*columns, contract::columns::kAdd, { i, captions[i], std::int32_t { 250 }, Boolean::True });
        }
        for (const data::SampleRecord& sample : *s_records) {
            const RefPtr<Dispatch> records
                = getObject(*m_grid, contract::grid::kRecords, contract::kIidRecords);
            const Variant record = call(*records, contract::records::kAdd);
            for (const QString* text : { &sample.name, &sample.age, &sample.birth })
                callByName(record, contract::record::kAddItem, { *text });
        }
        call(*m_grid, contract::grid::kRebuildRows);
    }

    void TearDown() override
    {
        m_grid.reset();
        EXPECT_EQ(RefCounted::liveObjects(), m_baseline);
    }

    // The records for which `keep` holds, in record order: the reference.
    static QList<std::int32_t> reference(const std::function<bool(const data::SampleRecord&)>& keep)
    {
        QList<std::int32_t> rows;
        for (int r = 0; r < kRecords; ++r) {
            if (keep((*s_records)[std::size_t(r)]))
                rows.append(r);
        }
        return rows;
    }

    static const QString& field(const data::SampleRecord& record, int column)
    {
        return column == 0 ? record.name : column == 1 ? record.age : record.birth;
    }

    QList<std::int32_t> rows() const { return m_grid->model()->rows(); }

    static inline std::vector<data::SampleRecord>* s_records = nullptr;
    std::int64_t m_baseline = RefCounted::liveObjects();
    RefPtr<report::ReportGrid> m_grid = report::makeReportGrid();
};

TEST_F(ScaleTest, FilterTextGivesTheRowsOfAPlainLoop)
{
    for (const QString& text : { u"an"_qs, u"a"_qs, u"VAN h"_qs, u"-19"_qs, u"zzz"_qs, QString() }) {
        SCOPED_TRACE(text.toStdString());
        put(*m_grid, contract::grid::kFilterText, text);
        call(*m_grid, contract::grid::kRebuildRows);
        const QList<std::int32_t> expected = reference([&](const data::SampleRecord& record) {
            return record.name.contains(text, Qt::CaseInsensitive)
                || record.age.contains(text, Qt::CaseInsensitive)
                || record.birth.contains(text, Qt::CaseInsensitive);
        });
        EXPECT_EQ(rows(), expected);
    }
    EXPECT_GT(rows().size(), 0); // the last text shows every record
}

TEST_F(ScaleTest, FilterReportNarrowsToTheRowsOfAPlainLoop)
{
    // Each step hides what its pattern rejects among what is still shown,
    // as key releases do; the reference keeps what every step so far kept.
    const struct {
        int column;
        QString typed;
        QString regex; // the wildcard rule for what was typed, upper-cased
    } steps[] = {
        { 0, u"a"_qs, u"A"_qs },
        { 0, u"an"_qs, u"AN"_qs },
        { 2, u"19#"_qs, u"19[0-9]"_qs },
        { 0, u"a?e"_qs, u"A.E"_qs },
    };
    std::vector<QRegularExpression> sofar;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed.toStdString());
        Form1Probe::FilterReport(m_grid, std::int16_t(step.column), step.typed);
        sofar.emplace_back(step.regex);
        const std::size_t taken = sofar.size();
        const QList<std::int32_t> expected = reference([&](const data::SampleRecord& record) {
            for (std::size_t i = 0; i < taken; ++i) {
                if (!field(record, steps[i].column).toUpper().contains(sofar[i]))
                    return false;
            }
            return true;
        });
        EXPECT_EQ(rows(), expected);
        EXPECT_GT(expected.size(), 0);
    }
}

} // namespace
} // namespace form1
