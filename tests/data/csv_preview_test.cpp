// The preview of a file with a problem further on: the records before the
// problem are what a person choosing options needs to see beside it.

#include "tests/data/scratch_dir.h"

#include "data/csv_preview.h"

#include <gtest/gtest.h>

namespace data {
namespace {

struct PreviewCase {
    const char* name;
    QByteArray bytes;
    qsizetype rows;
    const char* problem;
};

class CsvPreviewTest : public ::testing::TestWithParam<PreviewCase> { };

TEST_P(CsvPreviewTest, ShowsTheRecordsBeforeTheProblem)
{
    const testing::ScratchDir dir;
    const PreviewCase& given = GetParam();
    const CsvPreview preview = previewCsvFile(dir.write(u"p.csv"_qs, given.bytes), ReadOptions {});
    EXPECT_EQ(preview.captions, (QStringList { u"a"_qs, u"b"_qs }));
    ASSERT_EQ(qsizetype(preview.rows.size()), given.rows);
    if (given.rows > 0) {
        EXPECT_EQ(preview.rows.front(), (QStringList { u"1"_qs, u"x"_qs }));
    }
    EXPECT_EQ(preview.problem.toStdString(), given.problem);
}

INSTANTIATE_TEST_SUITE_P(Problems, CsvPreviewTest,
    ::testing::Values(PreviewCase { "LongerRow", "a,b\n1,x\n2,y\n3,z,extra\n4,w\n", 2,
                          "line 4 has 3 fields, the header has 2" },
        PreviewCase { "UnclosedQuote", "a,b\n1,x\n2,\"y\n", 1, "line 3 opens a quote that is never closed" },
        PreviewCase { "NotUtf8UnderAByteOrderMark",
            "\xef\xbb\xbf"
            "a,b\n1,x\n2,y\n3,\xff\n",
            2, "line 4 is not UTF-8 text · the text may be in another encoding" },
        PreviewCase { "None", "a,b\n1,x\n2,y\n", 2, "" }),
    [](const ::testing::TestParamInfo<PreviewCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace data
