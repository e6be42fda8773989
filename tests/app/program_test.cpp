// The program from its command line, in process: a file opened from the
// command line and driven through the window, a bad one, and a window that
// cannot be built.

#include "tests/data/scratch_dir.h"
#include "tests/form1/window_fixture.h"
#include "tests/support/printers.h"

#include "app/program.h"
#include "automation/ref_counted.h"
#include "data/file_source.h"
#include "data/sample_generator.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace app {
namespace {

QStringList shownNames(const QAbstractItemView* grid)
{
    QStringList names;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        names << grid->model()->index(row, 0).data().toString();
    return names;
}

class ProgramTest : public ::testing::Test {
protected:
    ProgramTest() { form1::testing::registerReportGrid(m_registry); }

    std::unique_ptr<form1::Form1> open(const QStringList& arguments)
    {
        const CommandLine line = parseCommandLine(QStringList { u"filterdemo"_qs } + arguments);
        EXPECT_FALSE(line.exitCode) << line.output.toStdString();
        auto window = openWindow(line, m_registry);
        window->waitForLoad();
        return window;
    }

    QString write(const QString& name, const QByteArray& bytes) { return m_dir.write(name, bytes); }

    data::testing::ScratchDir m_dir;
    forms::ClassRegistry m_registry;
};

TEST_F(ProgramTest, FileOnTheCommandLineOpensAndFilters)
{
    const QString file = write(u"people.csv"_qs, "Name,City\nAnna,Oslo\nBert,Rome\nCarl,Oslo\n");
    const auto window = open({ file });
    auto* grid = window->form().window()->findChild<QAbstractItemView*>(u"wndReportControlFiles"_qs);
    auto* text1 = window->form().window()->findChild<QLineEdit*>(u"Text1"_qs);
    EXPECT_EQ(shownNames(grid), (QStringList { u"Anna"_qs, u"Bert"_qs, u"Carl"_qs }));
    EXPECT_TRUE(window->form().statusText().startsWith(u"3 records loaded from people.csv in "_qs));
    EXPECT_EQ(QApplication::focusWidget(), text1);

    QTest::keyClicks(text1, u"oslo"_qs);
    EXPECT_EQ(shownNames(grid), (QStringList { u"Anna"_qs, u"Carl"_qs }));
    QTest::mouseClick(window->form().window()->findChild<QPushButton*>(u"Command1"_qs), Qt::LeftButton);
    EXPECT_EQ(shownNames(grid), (QStringList { u"Anna"_qs, u"Carl"_qs })) << "Reset keeps the FilterText";
    EXPECT_TRUE(
        window->form().statusText().startsWith(u"2 of 3 records shown · Grid FilterText \"oslo\" · "_qs))
        << window->form().statusText().toStdString();
}

TEST_F(ProgramTest, ReadChoicesOnTheCommandLineReadTheFile)
{
    const QString file
        = write(u"kunden.txt"_qs, "exported 2024\n# Kunden\nAnna|Oslo\n# \xFC\nBert|K\xF6ln\n");
    const auto window = open({ u"--skip=1"_qs, u"--comment"_qs, u"#"_qs, u"--separator"_qs, u"|"_qs,
        u"--encoding"_qs, u"ISO-8859-15"_qs, u"--no-header"_qs, file });
    auto* grid = window->form().window()->findChild<QAbstractItemView*>(u"wndReportControlFiles"_qs);
    EXPECT_EQ(window->form().errorText(), QString());
    EXPECT_EQ(shownNames(grid), (QStringList { u"Anna"_qs, u"Bert"_qs }));
    EXPECT_EQ(grid->model()->index(1, 1).data().toString(), u"Köln"_qs);
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), u"Column 2"_qs);
    EXPECT_TRUE(window->form().statusText().endsWith(u" · read as ISO-8859-15"_qs))
        << window->form().statusText().toStdString();
}

TEST_F(ProgramTest, FileWhoseNameIsNotUtf8OpensFromTheCommandLine)
{
    const QByteArray native = QFile::encodeName(m_dir.path({})) + "/caf\xe9.csv";
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "Name\nAnna\n", 10), 10);
    ::close(fd);
    QByteArray program("filterdemo");
    QByteArray path(native);
    char* argv[] = { program.data(), path.data() };
    const auto window = open({ decodeArguments(2, argv).at(1) });
    EXPECT_EQ(window->form().errorText(), QString());
    EXPECT_TRUE(window->form().statusText().contains(u" loaded from caf\uFFFD.csv in "_qs))
        << window->form().statusText().toStdString();
    ::unlink(native.constData());
}

TEST_F(ProgramTest, GenerateFillsTheGridWithTheSeededRecords)
{
    const auto window = open({ u"--generate"_qs, u"5000"_qs });
    auto* grid = window->form().window()->findChild<QAbstractItemView*>(u"wndReportControlFiles"_qs);
    data::SampleGenerator generator;
    EXPECT_EQ(grid->model()->rowCount(), 5000);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), generator.next().name);
    EXPECT_TRUE(window->form().statusText().startsWith(u"5,000 records generated in "_qs));
}

TEST_F(ProgramTest, BadFileOpensTheSampleAndSaysWhy)
{
    const auto window = open({ m_dir.path(u"nowhere.csv"_qs) });
    auto* grid = window->form().window()->findChild<QAbstractItemView*>(u"wndReportControlFiles"_qs);
    EXPECT_EQ(shownNames(grid), form1::testing::kSampleNames);
    EXPECT_EQ(window->form().errorText(), u"Cannot open nowhere.csv: there is no such file"_qs);
}

TEST_F(ProgramTest, WindowThatCannotBeBuiltIsReportedAndEndsWithOne)
{
    const std::int64_t baseline = automation::RefCounted::liveObjects();
    forms::ClassRegistry empty; // the grid's class is not registered: 429
    QString boxText;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr) << "no message box";
        boxText = box->text();
        box->accept();
    });
    ::testing::internal::CaptureStderr();
    const int status = runWindow(parseCommandLine({ u"filterdemo"_qs }), empty);
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    const QString message
        = u"Run-time error '429': Can't create object: no class named \"ReportGrid.ReportControl\" is registered"_qs;
    EXPECT_TRUE(boxText.contains(message)) << boxText.toStdString();
    EXPECT_NE(written.find(message.toStdString()), std::string::npos) << written;
    EXPECT_EQ(automation::RefCounted::liveObjects(), baseline);
}

} // namespace
} // namespace app
