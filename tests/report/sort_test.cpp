// Sorting the rows by a column: the locale's case-insensitive order, ties in
// record order, kept across rebuilds; and the ASCII fast path agrees with the
// collator it stands in for.

#include "report/report_model.h"
#include "report/row_order.h"

#include <QCollator>
#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <numeric>
#include <random>
#include <thread>

namespace report {
namespace {

using automation::RefPtr;
using automation::Variant;

// Name and age of each record, in record order.
const std::pair<const char16_t*, const char16_t*> kPeople[] = {
    { u"pendry", u"40" }, // 0
    { u"Hollick", u"39" }, // 1
    { u"Pendry", u"25" }, // 2: ties with 0 by case
    { u"marwick", u"40" }, // 3
    { u"Ærø", u"39" }, // 4: sorts with the A's in this locale
    { u"hollick", u"40" }, // 5: ties with 1
};

class SortTest : public testing::Test {
protected:
    SortTest()
    {
        m_model->addColumn({ QStringLiteral("Name"), 0, 250, true });
        m_model->addColumn({ QStringLiteral("Age"), 1, 250, true });
        for (const auto& [name, age] : kPeople) {
            const std::size_t r = m_model->addRecord();
            m_model->addItem(r, Variant(name));
            m_model->addItem(r, Variant(age));
        }
        m_model->rebuildRows();
    }

    RefPtr<ReportModel> m_model = automation::makeRef<ReportModel>();
};

TEST_F(SortTest, OrdersByTextWithTiesInRecordOrder)
{
    using Rows = QList<std::int32_t>;
    const struct {
        const char* name;
        int column;
        Qt::SortOrder order;
        Rows rows;
    } cases[] = {
        { "NameAscending", 0, Qt::AscendingOrder, { 4, 1, 5, 3, 0, 2 } },
        { "NameDescending", 0, Qt::DescendingOrder, { 0, 2, 3, 1, 5, 4 } },
        { "AgeAscending", 1, Qt::AscendingOrder, { 2, 1, 4, 0, 3, 5 } },
        { "AgeDescending", 1, Qt::DescendingOrder, { 0, 3, 5, 1, 4, 2 } },
        { "BackToRecordOrder", -1, Qt::AscendingOrder, { 0, 1, 2, 3, 4, 5 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_model->setSort(c.column, c.order);
        EXPECT_EQ(m_model->rows(), c.rows);
        EXPECT_EQ(m_model->sortColumn(), c.column);
        EXPECT_EQ(m_model->sortOrder(), c.order);
    }
}

TEST_F(SortTest, RebuildKeepsTheOrderAndSortLeavesVisibleAndFilterAlone)
{
    m_model->setSort(0, Qt::AscendingOrder);
    m_model->setRecordVisible(5, false);
    m_model->setFilterText(QStringLiteral("K")); // records 1, 3 and 5
    EXPECT_EQ(
        m_model->rows(), (QList<std::int32_t> { 4, 1, 5, 3, 0, 2 })); // nothing changes before the rebuild
    m_model->rebuildRows();
    EXPECT_EQ(m_model->rows(), (QList<std::int32_t> { 1, 3 }));
    m_model->setSort(1, Qt::DescendingOrder);
    EXPECT_EQ(m_model->rows(), (QList<std::int32_t> { 3, 1 }));
    EXPECT_FALSE(m_model->isRecordVisible(5));
    EXPECT_EQ(m_model->filterText(), QStringLiteral("K"));
    m_model->setRecordVisible(5, true);
    m_model->rebuildRows();
    EXPECT_EQ(m_model->rows(), (QList<std::int32_t> { 3, 5, 1 })); // 40, 40, 39
}

// Random ASCII texts over every character class, control characters included.
std::vector<QString> randomAsciiTexts(std::size_t count, std::uint32_t seed)
{
    std::mt19937 random(seed);
    const QString often = QStringLiteral("aAbBzZ09 ,-_.'");
    std::vector<QString> texts;
    for (std::size_t i = 0; i < count; ++i) {
        QString text;
        const int length = int(random() % 7);
        for (int k = 0; k < length; ++k)
            text
                += random() % 2 ? often[qsizetype(random() % often.size())] : QChar(char16_t(random() % 128));
        texts.push_back(text);
    }
    return texts;
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

// The collator's own order, by its sort keys. QCollator::compare would put an
// empty string before one of characters the collator ignores, which its sort
// keys, and so the grid, hold equal.
class CollatorOrder {
public:
    CollatorOrder() = default;
    [[nodiscard]] int compare(const QString& a, const QString& b) const
    {
        return m_collator.sortKey(a).compare(m_collator.sortKey(b));
    }

private:
    QCollator m_collator = textCollator();
};

TEST(AsciiCollation, AgreesWithTheCollatorOnAscii)
{
    const AsciiCollation* ascii = AsciiCollation::forDefaultLocale();
    ASSERT_NE(ascii, nullptr) << QLocale().name().toStdString();
    const CollatorOrder collator;
    const std::vector<QString> texts = randomAsciiTexts(3000, 11);
    for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
        const QString& a = texts[i];
        const QString& b = texts[i + 1];
        SCOPED_TRACE(QStringLiteral("\"%1\" and \"%2\"").arg(a, b).toStdString());
        ASSERT_EQ(sign(ascii->compare(a, b)), sign(collator.compare(a, b)));
        if (ascii->prefix(a) != ascii->prefix(b)) {
            ASSERT_EQ(ascii->prefix(a) < ascii->prefix(b), collator.compare(a, b) < 0);
        }
    }
}

TEST(AsciiCollation, SortedRowsMatchAStableSortByTheCollator)
{
    const CollatorOrder collator;
    std::vector<QString> ascii = randomAsciiTexts(2000, 5);
    std::vector<QString> mixed = ascii;
    mixed[17] = QStringLiteral("Ærø"); // one text beyond ASCII sends the sort to the collator
    for (const auto* texts : { &ascii, &mixed }) {
        for (const Qt::SortOrder order : { Qt::AscendingOrder, Qt::DescendingOrder }) {
            SCOPED_TRACE(testing::Message() << (texts == &ascii ? "ascii " : "mixed ") << order);
            // Rows hold records in reverse, so record order differs from list order.
            QList<std::int32_t> rows(qsizetype(texts->size()));
            std::iota(rows.rbegin(), rows.rend(), 0);
            std::vector<QStringView> views(texts->begin(), texts->end());
            std::vector<std::size_t> expected(texts->size());
            std::iota(expected.begin(), expected.end(), std::size_t { 0 });
            std::stable_sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) {
                if ((*texts)[a].isEmpty() != (*texts)[b].isEmpty())
                    return (*texts)[b].isEmpty();
                const int byText = collator.compare((*texts)[a], (*texts)[b]);
                if (byText != 0)
                    return order == Qt::AscendingOrder ? byText < 0 : byText > 0;
                return rows[qsizetype(a)] < rows[qsizetype(b)];
            });
            QList<std::int32_t> expectedRows;
            for (const std::size_t i : expected)
                expectedRows.append(rows[qsizetype(i)]);
            sortRowsByText(rows, views, order);
            EXPECT_EQ(rows, expectedRows);
        }
    }
}

TEST(AsciiCollation, ALocaleWithContractionsSortsByItsCollator)
{
    // In Czech "ch" is one letter that follows "h", so ASCII is not ordered
    // character by character there; the table must refuse, and the sort
    // still follow the locale.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
    EXPECT_EQ(AsciiCollation::forDefaultLocale(), nullptr);
    const std::vector<QString> texts = { u"chata"_qs, u"hrad"_qs, u"cesta"_qs };
    const std::vector<QStringView> views(texts.begin(), texts.end());
    QList<std::int32_t> rows = { 0, 1, 2 };
    sortRowsByText(rows, views, Qt::AscendingOrder);
    QLocale::setDefault(saved);
    EXPECT_EQ(rows, (QList<std::int32_t> { 2, 1, 0 }));
    EXPECT_NE(AsciiCollation::forDefaultLocale(), nullptr);
}

// Rows of `texts`, with records in reverse of list order, as a stable sort by
// the collator's keys orders them, empty texts last.
QList<std::int32_t> collatorOrder(const std::vector<QString>& texts, Qt::SortOrder order)
{
    const CollatorOrder collator;
    std::vector<QCollatorSortKey> keys;
    for (const QString& text : texts)
        keys.push_back(textCollator().sortKey(text));
    std::vector<std::size_t> expected(texts.size());
    std::iota(expected.begin(), expected.end(), std::size_t { 0 });
    std::stable_sort(expected.rbegin(), expected.rend(), [&](std::size_t a, std::size_t b) {
        if (texts[a].isEmpty() != texts[b].isEmpty())
            return texts[b].isEmpty();
        const int byText = keys[a].compare(keys[b]);
        return order == Qt::AscendingOrder ? byText < 0 : byText > 0;
    });
    QList<std::int32_t> rows;
    for (auto at = expected.rbegin(); at != expected.rend(); ++at)
        rows.append(std::int32_t(texts.size() - 1 - *at));
    return rows;
}

TEST(CollatorSort, ManyEqualTextsSortAsTheCollatorOrdersThem)
{
    // Enough texts for the keys to be made in several blocks; few distinct
    // ones, so that most rows tie with many others, and some long enough
    // that what orders them lies beyond the prefix the sort compares first.
    const std::vector<QString> beyondAscii = { u"Ærø"_qs, u"Müller"_qs, u"MÜLLER"_qs, u"Mueller"_qs,
        u"muller"_qs, u"Łódź"_qs, u"Ölund"_qs, u"Olund"_qs, u"Zoë"_qs, u"zoe"_qs, u"Ñandú"_qs, u"file10 é"_qs,
        u"file9 é"_qs, u""_qs, u"Åsa Söderström-Lindqvist, Ytterby gård 12"_qs,
        u"Åsa Söderström-Lindqvist, Ytterby gård 9"_qs, u"Çelik"_qs, u"Celik"_qs };
    const std::vector<QString> ascii = { u"Hollick, Brandt"_qs, u"hollick, brandt"_qs, u"Pendry"_qs, u""_qs,
        u"Marwick, Aldous Fitzgerald Montgomery-Smythe 10"_qs,
        u"Marwick, Aldous Fitzgerald Montgomery-Smythe 9"_qs,
        u"Marwick, Aldous Fitzgerald Montgomery-Smythe Jr"_qs,
        u"marwick, aldous fitzgerald montgomery-smythe jr"_qs };
    for (const auto* names : { &beyondAscii, &ascii }) {
        std::mt19937 random(3);
        std::vector<QString> texts;
        for (int i = 0; i < 60000; ++i)
            texts.push_back((*names)[random() % names->size()]);
        const std::vector<QStringView> views(texts.begin(), texts.end());
        for (const Qt::SortOrder order : { Qt::AscendingOrder, Qt::DescendingOrder }) {
            SCOPED_TRACE(testing::Message() << (names == &ascii ? "ascii " : "beyond ascii ") << order);
            QList<std::int32_t> rows(qsizetype(texts.size()));
            std::iota(rows.rbegin(), rows.rend(), 0);
            sortRowsByText(rows, views, order);
            EXPECT_EQ(rows, collatorOrder(texts, order));
        }
    }
}

// A stop set before the sort has ended, as Esc sets it from the GUI thread,
// leaves the rows as they were for each kind of column. Enough rows that the
// sort looks at the flag on the way.
TEST(CollatorSort, AStopSetBeforehandLeavesTheRowsAsTheyWere)
{
    struct Case {
        ColumnKind kind;
        QString (*text)(int);
    };
    const Case cases[] = {
        { ColumnKind::Text, [](int r) { return QStringLiteral("name %1").arg(r * 7 % 40000); } },
        { ColumnKind::Number, [](int r) { return QString::number(40000 - r); } },
        { ColumnKind::Date,
            [](int r) { return QStringLiteral("2020-%1-%2").arg(r % 12 + 1).arg(28 - r % 28); } },
        { ColumnKind::Time,
            [](int r) { return QStringLiteral("%1:%2").arg(23 - r % 24).arg(r % 60, 2, 10, QChar(u'0')); } },
    };
    for (const Case& c : cases) {
        std::vector<QString> texts;
        for (int r = 0; r < 40000; ++r)
            texts.push_back(c.text(r));
        const std::vector<QStringView> views(texts.begin(), texts.end());
        QList<std::int32_t> rows(40000);
        std::iota(rows.begin(), rows.end(), 0);
        const QList<std::int32_t> before = rows;
        ColumnType type;
        type.kind = c.kind;
        SortStop stop = true;
        EXPECT_FALSE(sortRows(rows, views, type, Qt::AscendingOrder, &stop))
            << kindName(c.kind).toStdString();
        EXPECT_EQ(rows, before) << kindName(c.kind).toStdString();
        stop = false;
        EXPECT_TRUE(sortRows(rows, views, type, Qt::AscendingOrder, &stop)) << kindName(c.kind).toStdString();
        EXPECT_NE(rows, before) << kindName(c.kind).toStdString() << ": the texts were not out of order";
    }
}

TEST(AsciiCollation, ThreadsAskingAtOnceShareOneTable)
{
    // A locale no test has asked for yet, so that the threads race to make
    // its table; TSan sees any access to the kept tables without the lock.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
    constexpr std::size_t kThreads = 6;
    std::latch start(kThreads);
    std::vector<const AsciiCollation*> found(kThreads);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            found[t] = AsciiCollation::forDefaultLocale();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    QLocale::setDefault(saved);
    ASSERT_NE(found[0], nullptr);
    for (const AsciiCollation* table : found)
        EXPECT_EQ(table, found[0]);
}

} // namespace
} // namespace report
