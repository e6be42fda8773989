// The layers' includes follow the same table as their links: a layer includes
// only its own headers and those of the layers it may use. CMake enforces the
// links, but every target exports the source root as an include path, so an
// include of a header-only piece of a layer above would go unnoticed there.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <ostream>

namespace {

// Bottom up: threads, automation, report_contract, report, forms, data, form1, app.
// Each layer with the layers it may include besides its own.
const std::map<QString, QStringList> kMayInclude {
    { u"threads"_qs, {} }, // the process's kept threads, on Qt Core alone
    { u"automation"_qs, {} },
    { u"report_contract"_qs, { u"automation"_qs } },
    { u"report"_qs, { u"automation"_qs, u"report_contract"_qs, u"threads"_qs } },
    { u"forms"_qs, { u"automation"_qs } },
    { u"data"_qs, { u"threads"_qs } }, // plain rows of strings on Qt Core and the kept threads
    { u"form1"_qs, { u"automation"_qs, u"report_contract"_qs, u"forms"_qs, u"data"_qs } },
    { u"app"_qs,
        { u"automation"_qs, u"report_contract"_qs, u"report"_qs, u"forms"_qs, u"data"_qs, u"form1"_qs,
            u"threads"_qs } },
};

/// The layer a path under the source root belongs to, or empty for none.
QString layerOf(const QString& path)
{
    if (path == u"report/contract.h")
        return u"report_contract"_qs;
    const QString folder = path.section(u'/', 0, 0);
    return kMayInclude.contains(folder) && path.contains(u'/') ? folder : QString();
}

/// Whether a file of `layer` may include the project header `included`.
bool mayInclude(const QString& layer, const QString& included)
{
    const QString target = layerOf(included);
    return target.isEmpty() || target == layer || kMayInclude.at(layer).contains(target);
}

struct IncludeCase {
    const char* name;
    const char16_t* file;
    const char16_t* included;
    bool allowed;
};

void PrintTo(const IncludeCase& c, std::ostream* os)
{
    *os << c.name;
}

const IncludeCase kIncludeCases[] = {
    { "Form1UsesTheContract", u"form1/form1.cpp", u"report/contract.h", true },
    { "Form1ReachesIntoTheGrid", u"form1/form1.cpp", u"report/report_grid.h", false },
    { "Form1UsesTheRuntime", u"form1/form1.h", u"forms/form.h", true },
    { "ContractUsesAutomation", u"report/contract.h", u"automation/dispatch.h", true },
    { "ContractReachesIntoTheGrid", u"report/contract.h", u"report/report_model.h", false },
    { "GridUsesItsContract", u"report/report_grid.cpp", u"report/contract.h", true },
    { "GridKnowsTheWindow", u"report/report_view.cpp", u"form1/form1.h", false },
    { "RuntimeKnowsTheGrid", u"forms/form.cpp", u"report/contract.h", false },
    { "AutomationKnowsTheRuntime", u"automation/variant.cpp", u"forms/like.h", false },
    { "DataUsesAutomation", u"data/sample_generator.cpp", u"automation/variant.h", false },
    { "DataUsesTheKeptThreads", u"data/csv_reader.cpp", u"threads/worker_pool.h", true },
    { "KeptThreadsKnowTheGrid", u"threads/worker_pool.cpp", u"report/report_model.h", false },
    { "AppUsesEverything", u"app/main.cpp", u"report/report_control.h", true },
    { "TestHeadersAreNoLayer", u"form1/form1.cpp", u"tests/support/printers.h", true },
};

class Includes : public ::testing::TestWithParam<IncludeCase> { };

TEST_P(Includes, FollowTheLayers)
{
    const IncludeCase& c = GetParam();
    EXPECT_EQ(mayInclude(layerOf(QString::fromUtf16(c.file)), QString::fromUtf16(c.included)), c.allowed);
}

INSTANTIATE_TEST_SUITE_P(Rule, Includes, ::testing::ValuesIn(kIncludeCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Layering, NoSourceIncludesALayerItMayNotUse)
{
    const QString root = QStringLiteral(FILTERDEMO_SOURCE_DIR);
    static const QRegularExpression include(
        uR"re(^\s*#\s*include\s*"([^"]+)")re"_qs, QRegularExpression::MultilineOption);
    std::map<QString, int> scanned;
    for (const auto& [layer, allowed] : kMayInclude) {
        const QString folder = layer == u"report_contract" ? u"report"_qs : layer;
        QDirIterator files(
            root + u'/' + folder, { u"*.h"_qs, u"*.cpp"_qs }, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next().mid(root.size() + 1);
            if (layerOf(path) != layer)
                continue;
            QFile file(files.filePath());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            const QString text = QString::fromUtf8(file.readAll());
            for (const QRegularExpressionMatch& m : include.globalMatch(text)) {
                EXPECT_TRUE(mayInclude(layer, m.captured(1)))
                    << path.toStdString() << " includes " << m.captured(1).toStdString();
            }
            ++scanned[layer];
        }
    }
    // A wrong root would scan nothing and pass.
    for (const auto& [layer, allowed] : kMayInclude)
        EXPECT_GT(scanned[layer], 0) << layer.toStdString();
}

} // namespace
