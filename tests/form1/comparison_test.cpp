// The comparison panel on the real window and grid: each reason the two
// methods part on a record, shown on records built for it; the counts, the
// choosing of a record, an invalid pattern, and that it only reads.

#include "tests/form1/load_fixture.h"

#include "automation/enumerator.h"
#include "automation/late_bound.h"
#include "form1/comparison.h"
#include "report/contract.h"

#include <QApplication>
#include <QDockWidget>
#include <QListWidget>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace form1 {
namespace {

using testing::LoadFixture;

class ComparisonFixture : public LoadFixture {
public:
    Comparison& comparison() { return window().comparison(); }

    void showPanel()
    {
        QTest::keyClick(text1(), Qt::Key_F6);
        settle();
    }
    /// Runs the event loop until the panel shows the window as it stands.
    void settle()
    {
        QApplication::processEvents();
        while (!comparison().isIdle())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    void loadCsv(const QByteArray& csv)
    {
        load(write(u"records.csv"_qs, csv));
        settle();
    }
    [[nodiscard]] QStringList lines() const
    {
        QStringList lines;
        QListWidget* list = const_cast<ComparisonFixture*>(this)->comparison().panel().list();
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
    /// The line of the record whose values start with `value`, or empty.
    [[nodiscard]] QString lineOf(const QString& value) const
    {
        for (const QString& line : lines()) {
            const QString values = line.section(u" — "_qs, -1);
            if (values == value || values.startsWith(value + u" ·"_qs))
                return line;
        }
        return {};
    }
};

struct ReasonCase {
    const char* name;
    QByteArray csv;
    std::function<void(ComparisonFixture&)> act; // on the window with the panel shown
    QString record; // the first value of the record that must be listed
    QString reason; // a part of its line
};

void PrintTo(const ReasonCase& c, std::ostream* os)
{
    *os << c.name;
}

void typeUnder(ComparisonFixture& f, int method, const QString& text)
{
    f.clickOption(method);
    f.type(text);
    f.settle();
}

const ReasonCase kReasons[] = {
    { "other_column", "Name,Age\nAnn,7\nBob,70\n", [](ComparisonFixture& f) { typeUnder(f, 0, u"7"_qs); },
        u"Ann"_qs, u"FilterText shows it, Custom Code hides it: found in Age, not in Name"_qs },
    { "any_one_character", "Name\nHollick\nHix\n", [](ComparisonFixture& f) { typeUnder(f, 0, u"?o"_qs); },
        u"Hollick"_qs, u"`?` is any one character to Custom Code and a plain `?` to FilterText"_qs },
    { "any_run", "Name\nHollick\nHix\n", [](ComparisonFixture& f) { typeUnder(f, 0, u"h*k"_qs); },
        u"Hollick"_qs, u"`*` is any run of characters to Custom Code and a plain `*` to FilterText"_qs },
    { "any_digit", "Name\na1\nb\n", [](ComparisonFixture& f) { typeUnder(f, 0, u"#"_qs); }, u"a1"_qs,
        u"`#` is any one digit to Custom Code and a plain `#` to FilterText"_qs },
    { "brackets", "Name\nHollick\nHix\n", [](ComparisonFixture& f) { typeUnder(f, 0, u"[h]o"_qs); },
        u"Hollick"_qs,
        u"`[…]` is one character of a list to Custom Code and plain brackets to FilterText"_qs },
    { "hidden_by_earlier_text", "Name\nab\nb\n",
        [](ComparisonFixture& f) {
            typeUnder(f, 1, u"a"_qs);
            f.key(Qt::Key_Backspace);
            f.type(u"b"_qs);
            f.settle();
        },
        u"b"_qs, u"as it stands hides it: hidden since Reset by the earlier text `a`"_qs },
    { "grid_filter_in_force", "Name\nae\nab\n",
        [](ComparisonFixture& f) {
            typeUnder(f, 0, u"e"_qs);
            f.clickOption(1);
            f.key(Qt::Key_Backspace);
            f.settle();
        },
        u"ab"_qs, u"the grid's FilterText `e` is still in force"_qs },
    { "sharp_s", "Name\nStraße\nStrasse\n", [](ComparisonFixture& f) { typeUnder(f, 0, u"ss"_qs); },
        u"Straße"_qs, u"'ß' upper-cases to 'SS' for Custom Code and folds to 'ß' for FilterText"_qs },
    { "dotless_i", "Name\nDıaz\nDoe\n", [](ComparisonFixture& f) { typeUnder(f, 0, u"i"_qs); }, u"Dıaz"_qs,
        u"FilterText hides it, Custom Code fresh shows it, as it stands hides it: 'ı' upper-cases to 'I' for "
        u"Custom Code and folds to 'ı' for FilterText"_qs },
};

class ComparisonReason : public ::testing::TestWithParam<ReasonCase> { };

TEST_P(ComparisonReason, NamesWhyTheMethodsPartOnTheRecord)
{
    const ReasonCase& c = GetParam();
    ComparisonFixture f;
    f.loadCsv(c.csv);
    f.showPanel();
    c.act(f);
    const QString line = f.lineOf(c.record);
    ASSERT_FALSE(line.isEmpty()) << f.lines().join(u'\n').toStdString();
    EXPECT_TRUE(line.contains(c.reason)) << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Reasons, ComparisonReason, ::testing::ValuesIn(kReasons),
    [](const ::testing::TestParamInfo<ReasonCase>& info) { return std::string(info.param.name); });

TEST(Comparison, NamesNoCaseDifferenceWhereTheRulesAgree)
{
    // The Kelvin sign folds to "k" for FilterText and keys as "K" for Custom Code: the same letter.
    ComparisonFixture f;
    f.loadCsv("Name\n\xE2\x84\xAA\xC3\xA9l\nx\n");
    f.showPanel();
    typeUnder(f, 0, u"k"_qs);
    EXPECT_TRUE(f.lines().isEmpty()) << f.lines().join(u'\n').toStdString();
}

TEST(Comparison, PanelIsHiddenAtStartAndF6TogglesIt)
{
    ComparisonFixture f;
    EXPECT_FALSE(f.comparison().isPanelShown());
    auto* dock = f.top().findChild<QDockWidget*>(u"ComparisonDock"_qs);
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(dock->isHidden());
    f.showPanel();
    EXPECT_TRUE(dock->isVisible());
    // It takes room of its own: neither the band nor the grid lies under it.
    const QRect panel(dock->mapTo(&f.top(), QPoint()), dock->size());
    const QRect grid(f.grid()->mapTo(&f.top(), QPoint()), f.grid()->size());
    const QRect box(f.text1()->mapTo(&f.top(), QPoint()), f.text1()->size());
    EXPECT_FALSE(panel.intersects(grid));
    EXPECT_FALSE(panel.intersects(box));
    EXPECT_GT(grid.height(), 0);
    QTest::keyClick(f.text1(), Qt::Key_F6);
    EXPECT_TRUE(dock->isHidden());
}

TEST(Comparison, HidingThePanelLeavesTheWindowAsItWas)
{
    ComparisonFixture f;
    // The band and the grid; the strip's line tells the time of F6's own key releases.
    QWidget* client = f.window().form().window()->centralWidget();
    const QSize size = f.top().size();
    const QImage before = client->grab().toImage();
    f.showPanel();
    QTest::keyClick(f.text1(), Qt::Key_F6);
    QApplication::processEvents();
    EXPECT_EQ(f.top().size(), size);
    EXPECT_TRUE(client->grab().toImage() == before);
}

TEST(Comparison, ShowsEachMethodsRecordsAndRule)
{
    ComparisonFixture f; // the sample
    f.showPanel();
    f.clickOption(1);
    f.type(u"e"_qs);
    f.key(Qt::Key_Backspace);
    f.type(u"an"_qs);
    f.settle();
    const QStringList methods = f.comparison().panel().methodTexts();
    ASSERT_EQ(methods.size(), 3);
    // "an": in the names of Hollick, Brandt and Teun, van Hemmelen only, by either rule.
    EXPECT_TRUE(methods[0].contains(u"2 records"_qs)) << methods[0].toStdString();
    EXPECT_TRUE(methods[1].contains(u"2 records"_qs)) << methods[1].toStdString();
    // "e" hid Dazoza, ? before: Hollick, Brandt is gone as the window stands.
    EXPECT_TRUE(methods[2].contains(u"1 record\n"_qs)) << methods[2].toStdString();
    EXPECT_TRUE(methods[2].contains(u"narrowed since Reset by `e`, `a`, `an`"_qs))
        << methods[2].toStdString();
    const QString rules = f.comparison().panel().rulesText();
    EXPECT_TRUE(rules.contains(u"records holding \"an\" in any column"_qs)) << rules.toStdString();
    EXPECT_TRUE(rules.contains(u"UCase(Name) Like \"*AN*\""_qs)) << rules.toStdString();
    EXPECT_TRUE(f.lineOf(u"Hollick, Brandt"_qs).contains(u"hidden since Reset by the earlier text `e`"_qs))
        << f.lines().join(u'\n').toStdString();
}

TEST(Comparison, InvalidPatternShowsItsErrorInCustomCodeOnly)
{
    ComparisonFixture f;
    f.showPanel();
    f.type(u"["_qs);
    f.settle();
    const QStringList methods = f.comparison().panel().methodTexts();
    ASSERT_EQ(methods.size(), 3);
    EXPECT_TRUE(methods[0].contains(u"0 records"_qs)) << methods[0].toStdString();
    EXPECT_FALSE(methods[0].contains(u"93"_qs));
    EXPECT_TRUE(methods[1].contains(u"Invalid pattern string"_qs)) << methods[1].toStdString();
    EXPECT_TRUE(methods[2].contains(u"Invalid pattern string"_qs));
}

TEST(Comparison, ChoosingARecordMakesItCurrentOrSaysWhatHidesIt)
{
    ComparisonFixture f;
    f.loadCsv("Name,Age\nAnn,7\nBob,70\nCy,1\n");
    f.showPanel();
    typeUnder(f, 0, u"7"_qs); // the grid shows Ann and Bob; Custom Code on Name hides both
    QListWidget* list = f.comparison().panel().list();
    ASSERT_EQ(list->count(), 2);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    const QModelIndex current = f.grid()->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(f.grid()->model()->index(current.row(), 0).data().toString(), u"Bob"_qs);
    EXPECT_TRUE(f.comparison().panel().choiceText().contains(u"current row"_qs));

    // Under Custom Code, "a" hides Bob; "7" then lists him as hidden by Custom Code.
    f.clickOption(1);
    f.key(Qt::Key_Backspace);
    f.type(u"a"_qs);
    f.key(Qt::Key_Backspace);
    f.type(u"7"_qs);
    f.settle();
    const int bob = f.lines().indexOf(f.lineOf(u"Bob"_qs));
    ASSERT_GE(bob, 0) << f.lines().join(u'\n').toStdString();
    list->setCurrentRow(bob);
    EXPECT_TRUE(f.comparison().panel().choiceText().contains(u"hidden by Custom Code since Reset"_qs))
        << f.comparison().panel().choiceText().toStdString();
}

TEST(Comparison, TabReachesTheListAndItIsNamed)
{
    ComparisonFixture f;
    f.showPanel();
    QListWidget* list = f.comparison().panel().list();
    EXPECT_FALSE(list->accessibleName().isEmpty());
    f.text1()->setFocus();
    for (int i = 0; i < 12 && QApplication::focusWidget() != list; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), list);
}

// The grid's FilterText and every record's Visible, read through the contract.
std::pair<QString, std::vector<bool>> gridState(ComparisonFixture& f)
{
    namespace contract = report::contract;
    const automation::RefPtr<automation::Dispatch> grid
        = f.window().form().control(u"wndReportControlFiles").object();
    std::pair<QString, std::vector<bool>> state {
        automation::get(*grid, contract::grid::kFilterText).toString(), {}
    };
    const auto records = automation::getObject(*grid, contract::grid::kRecords, contract::kIidRecords);
    for (const automation::Variant& element : automation::each(*records)) {
        const auto record = element.toObject()->queryInterface(contract::kIidRecord);
        state.second.push_back(
            automation::isTrue(automation::get(*record, contract::record::kVisible).toBoolean()));
    }
    return state;
}

TEST(Comparison, ALoadedFileIsComparedAfresh)
{
    ComparisonFixture f;
    f.showPanel();
    f.type(u"?o"_qs); // four sample names, listed
    f.settle();
    ASSERT_FALSE(f.lines().isEmpty());
    // Read as the sample's names, "o" would be in both records' Name.
    f.loadCsv("Name,Age\nAnn,7\nBob,70\n");
    f.type(u"o"_qs);
    f.settle();
    EXPECT_TRUE(f.lines().isEmpty()) << f.lines().join(u'\n').toStdString();
    for (const QString& method : f.comparison().panel().methodTexts())
        EXPECT_TRUE(method.contains(u"\n1 record\n"_qs)) << method.toStdString();
}

// A record's values end with its last one that holds anything, as a file
// with columns filled only now and then has them; an empty one between
// others keeps its place.
TEST(Comparison, ListsARecordsValuesUpToItsLastFilledOne)
{
    ComparisonFixture f;
    f.showPanel();
    f.loadCsv("Name,Age,Note,Extra\nAnn,7,,\nBob,70,,x\n");
    typeUnder(f, 0, u"7"_qs);
    EXPECT_EQ(f.lineOf(u"Ann"_qs).section(u" — "_qs, -1), u"Ann · 7"_qs);
    EXPECT_EQ(f.lineOf(u"Bob"_qs).section(u" — "_qs, -1), u"Bob · 70 ·  · x"_qs);
}

TEST(Comparison, LeavesRecordsRowsAndFilterTextAsTheyWere)
{
    ComparisonFixture f;
    f.type(u"e"_qs);
    f.clickOption(1);
    f.type(u"o"_qs);
    QApplication::processEvents();
    const std::vector<int> rows = f.shownRecords();
    const auto before = gridState(f);
    ASSERT_EQ(before.first, u"e"_qs);
    // The line names what is shown, hidden and in force; its time is F6's own key release.
    const auto counts = [&f] { return f.status().section(u" · "_qs, 0, -2); };
    const QString status = counts();
    f.showPanel();
    f.settle();
    EXPECT_EQ(f.shownRecords(), rows);
    EXPECT_EQ(gridState(f), before);
    EXPECT_EQ(counts(), status);
}

} // namespace
} // namespace form1
