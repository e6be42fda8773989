// Numbers in a loaded file stand right-aligned, as spreadsheets show them,
// from the moment the file is shown; the sample's columns keep their look.

#include "tests/form1/load_fixture.h"

#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace form1::testing {
namespace {

QVariant alignmentOf(LoadFixture& fixture, int column)
{
    const QAbstractItemModel& model = *qobject_cast<QTableView*>(fixture.grid())->model();
    return model.data(model.index(0, column), Qt::TextAlignmentRole);
}

TEST(NumberAlignment, ALoadedFilesNumbersStandRightAndTheSamplesStayAsTheyAre)
{
    LoadFixture fixture;
    auto* view = qobject_cast<QTableView*>(fixture.grid());
    const QPoint age(view->horizontalHeader()->sectionViewportPosition(1) + 10, 5);
    QTest::mouseClick(view->horizontalHeader()->viewport(), Qt::LeftButton, {}, age);
    EXPECT_FALSE(alignmentOf(fixture, 1).isValid()) << "the sample's ages moved";

    fixture.load(fixture.write(u"amounts.csv"_qs,
        "Amount,Name,Day\n\"1,234.50\",Ann,01.02.2023\nNA,Bo,03.04.2023\n-7,Cy,05.06.2023\n"));
    const QVariant right = QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(alignmentOf(fixture, 0), right);
    EXPECT_FALSE(alignmentOf(fixture, 1).isValid());
    EXPECT_FALSE(alignmentOf(fixture, 2).isValid());
}

} // namespace
} // namespace form1::testing
