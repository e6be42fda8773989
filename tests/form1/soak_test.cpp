// Thousands of random user actions against a small reference model of the
// two filters: after every action the grid must show what the model predicts.

#include "tests/form1/window_fixture.h"
#include "tests/support/reference_like.h"

#include "automation/ref_counted.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <random>

namespace form1 {
namespace {

using testing::WindowFixture;

struct Model {
    bool visible[6] = { true, true, true, true, true, true };
    QString filterText;
    bool useFilterText = true;
    int listIndex = 0;

    std::vector<int> shown() const
    {
        std::vector<int> records;
        for (int r = 0; r < 6; ++r) {
            const bool passes = filterText.isEmpty()
                || std::any_of(testing::kSampleRecords[r].begin(), testing::kSampleRecords[r].end(),
                    [&](const QString& item) { return item.contains(filterText, Qt::CaseInsensitive); });
            if (visible[r] && passes)
                records.push_back(r + 1);
        }
        return records;
    }

    /// Returns whether the release raised an error.
    bool keyUp(const QString& text)
    {
        if (useFilterText) {
            filterText = text;
            return false;
        }
        const QString pattern = u'*' + text.toUpper() + u'*';
        for (int record : shown()) {
            const std::optional<bool> matched = testsupport::ReferenceLike::match(
                pattern, testing::kSampleRecords[record - 1][listIndex].toUpper());
            if (!matched)
                return true;
            if (!*matched)
                visible[record - 1] = false;
        }
        return false;
    }
};

// Mostly characters that occur in the records, so that texts often leave some
// rows and not others; a few wildcards and brackets, invalid patterns included.
constexpr char16_t kTyped[] = u"aeinortblmsdhvAEN401989-, ?*#[]";

void runSoak(unsigned seed, int events)
{
    std::mt19937 random(seed);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    WindowFixture fixture;
    Model model;
    QStringList done;
    int partlyShown = 0;
    for (int step = 0; step < events; ++step) {
        std::optional<bool> releaseError;
        const int roll = pick(100);
        if (roll < 40) {
            const QChar c = kTyped[pick(static_cast<int>(std::size(kTyped)) - 1)];
            if (fixture.text1()->text().size() >= 2) {
                fixture.key(Qt::Key_Backspace);
                done << u"backspace"_qs;
            } else {
                fixture.type(QString(c));
                done << u"type '%1'"_qs.arg(c);
            }
            releaseError = model.keyUp(fixture.text1()->text());
        } else if (roll < 55) {
            fixture.key(Qt::Key_Backspace);
            done << u"backspace"_qs;
            releaseError = model.keyUp(fixture.text1()->text());
        } else if (roll < 65) {
            const Qt::Key keys[] = { Qt::Key_Left, Qt::Key_End, Qt::Key_Shift, Qt::Key_Up };
            const Qt::Key key = keys[pick(4)];
            fixture.key(key);
            done << u"key %1"_qs.arg(QKeySequence(key).toString());
            releaseError = model.keyUp(fixture.text1()->text());
        } else if (roll < 70) {
            const QString text = QString(kTyped[pick(10)]) + QString(kTyped[pick(10)]);
            fixture.paste(text);
            done << u"paste '%1'"_qs.arg(text);
        } else if (roll < 80) {
            const int index = pick(2);
            fixture.clickOption(index);
            model.useFilterText = index == 0;
            done << u"option %1"_qs.arg(index);
        } else if (roll < 85) {
            const int entry = pick(3);
            fixture.select(entry);
            model.listIndex = entry;
            done << u"select %1"_qs.arg(entry);
        } else {
            fixture.reset();
            std::fill(std::begin(model.visible), std::end(model.visible), true);
            done << u"reset"_qs;
        }

        const bool rowsAgree = fixture.shownRecords() == model.shown();
        const bool errorAgrees
            = !releaseError || *releaseError == !fixture.window().form().errorText().isEmpty();
        if (!rowsAgree || !errorAgrees) {
            // The first disagreement ends the run, so this prefix is the shortest that fails.
            ADD_FAILURE() << "seed " << seed << ", fails after " << done.size() << " actions:\n  "
                          << done.join(u"\n  "_qs).toStdString() << "\ntext '"
                          << fixture.text1()->text().toStdString() << "', error strip '"
                          << fixture.window().form().errorText().toStdString() << "'";
            return;
        }
        const std::size_t shown = model.shown().size();
        partlyShown += shown > 0 && shown < 6;
    }
    // A walk that spends its time with every row hidden, or none, tests little.
    EXPECT_GT(partlyShown, events / 8) << "seed " << seed;
}

TEST(Form1Soak, RandomActionsAgreeWithTheReferenceModel)
{
    for (unsigned seed : { 1u, 20261224u })
        runSoak(seed, 2500);
}

// Keys alone, sent wherever the focus is, as someone might hammer the
// keyboard: Tab through the controls, Space on the buttons, arrows in the
// list, wildcards in the text box. Whatever happens, the only error is an
// invalid pattern, every reference is released and the rows stay sound.
TEST(Form1Soak, KeyboardAloneCannotBreakTheWindow)
{
    const Qt::Key keys[] = { Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Space, Qt::Key_Return, Qt::Key_Escape,
        Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp,
        Qt::Key_PageDown, Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_A, Qt::Key_N, Qt::Key_4,
        Qt::Key_BracketLeft, Qt::Key_BracketRight, Qt::Key_Question, Qt::Key_Asterisk, Qt::Key_NumberSign,
        Qt::Key_Exclam, Qt::Key_Minus, Qt::Key_F4 };
    const QString patternError = u"Run-time error '93': Invalid pattern string"_qs;
    std::mt19937 random(7);
    WindowFixture fixture;
    const std::int64_t baseline = automation::RefCounted::liveObjects();
    for (int step = 0; step < 3000; ++step) {
        const Qt::Key key = keys[random() % std::size(keys)];
        const Qt::KeyboardModifiers modifiers = random() % 8 == 0 ? Qt::AltModifier : Qt::NoModifier;
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : fixture.text1();
        QTest::keyClick(target, key, modifiers);
        if (fixture.text1()->text().size() > 8)
            fixture.text1()->clear();

        const QString error = fixture.window().form().errorText();
        ASSERT_TRUE(error.isEmpty() || error == patternError)
            << "step " << step << ": " << error.toStdString();
        ASSERT_EQ(automation::RefCounted::liveObjects(), baseline) << "step " << step;
        const std::vector<int> shown = fixture.shownRecords();
        ASSERT_TRUE(std::is_sorted(shown.begin(), shown.end())
            && std::all_of(shown.begin(), shown.end(), [](int r) { return r >= 1 && r <= 6; }))
            << "step " << step;
        ASSERT_GE(fixture.comboCols()->currentIndex(), 0);
    }
}

} // namespace
} // namespace form1
