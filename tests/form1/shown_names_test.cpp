// A file's name may hold any byte but "/" and NUL. Whatever a name holds,
// what the window shows of it, in the status line and in the title, and
// what it writes to standard error, holds no control character: an escape
// sequence in a name could otherwise clear the terminal, and a line feed
// split a message in two.

#include "tests/form1/load_fixture.h"
#include "tests/support/printers.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace form1 {
namespace {

using namespace Qt::Literals::StringLiterals;
using testing::LoadFixture;

bool holdsControl(QStringView text)
{
    return std::any_of(
        text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

QStringList stripTexts(LoadFixture& fixture)
{
    QStringList texts;
    for (const QLabel* label : fixture.window().form().window()->statusBar()->findChildren<QLabel*>())
        texts << label->text() << label->toolTip();
    return texts;
}

TEST(ShownNames, AFailedFilesNameIsEscapedInTheStatusLineAndOnStandardError)
{
    LoadFixture fixture;
    const QString name = u"evil\x1b[2J\nname\u009b.csv"_s;
    fixture.write(name, QByteArray("Name,Age\nan\0x,3\n", 16));

    ::testing::internal::CaptureStderr();
    fixture.load(fixture.path(name));
    const std::string written = ::testing::internal::GetCapturedStderr();

    ASSERT_FALSE(fixture.error().isEmpty());
    const QStringList texts = stripTexts(fixture);
    EXPECT_TRUE(std::none_of(texts.begin(), texts.end(), holdsControl)) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.join(u'|').contains(u"evil\\x1b[2J\\nname\\x9b.csv"_s))
        << texts.join(u'|').toStdString();
    const QString line = QString::fromLocal8Bit(written);
    EXPECT_EQ(line.count(u'\n'), 1) << written;
    EXPECT_FALSE(holdsControl(line.chopped(1))) << written;
}

TEST(ShownNames, ALoadedFilesNameIsEscapedInTheTitle)
{
    LoadFixture fixture;
    const QString name = u"tab\there\r.csv"_s;
    fixture.write(name, "Name,Age\nan,3\n");
    fixture.load(fixture.path(name));
    ASSERT_EQ(fixture.error(), QString());
    EXPECT_EQ(fixture.window().form().window()->windowTitle(), u"Form1 — tab\\there\\r.csv"_s);
}

} // namespace
} // namespace form1
